#include "BuildConfig.h"
#include "app/SelfTests.h"
#include "app/SmokeCommandLine.h"
#include "core/AppVersion.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before any display connection, so it works without a desktop session.
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--version") == 0) {
            std::printf("Vexlo %s\n", qPrintable(AppVersion::displayString()));
            return 0;
        }
    }

    Log::install();
    QApplication::setOrganizationName(QStringLiteral("Vexlo"));
    QApplication::setApplicationName(QStringLiteral("Vexlo"));
    QApplication::setApplicationVersion(AppVersion::marketing());
    QApplication::setDesktopFileName(QStringLiteral(VEXLO_APPLICATION_ID));
    const QStringList arguments = SmokeCommandLine::processArguments(argc, argv);
    SelfTests::runBeforeLaunch(arguments);

    QApplication application(argc, argv);
    // Closing windows never quits; the app ends from its menu.
    application.setQuitOnLastWindowClosed(false);

    XcbShortcutGrabber shortcutGrabber;
    GlobalShortcuts shortcuts(SettingsStore::standard(), shortcutGrabber);
    DictationShortcuts::declareAll(shortcuts);

    SelfTests::runAfterLaunch(arguments, shortcuts);
    return application.exec();
}
