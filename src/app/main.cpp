#include "BuildConfig.h"
#include "app/VexloApp.h"
#include "app/selftest/SelfTests.h"
#include "app/selftest/SmokeCommandLine.h"
#include "core/shell/AppVersion.h"
#include "platform/desktop/GraphicsDevice.h"
#include "platform/desktop/TerminationSignals.h"
#include "support/Logging.h"
#include "ui/QmlModule.h"

#include <QApplication>
#include <QQuickWindow>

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
    // The audio self-test takes over here, before anything of the application exists; it needs
    // no display.
    SelfTests::runBeforeLaunch(SmokeCommandLine::processArguments(argc, argv));

    // A choice made in the environment stands.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
        && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND") && !GraphicsDevice::isAvailable())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QApplication application(argc, argv);
    // Closing windows never quits; the app ends from its menu.
    application.setQuitOnLastWindowClosed(false);
    TerminationSignals::quitApplicationOnTermination();
    QmlModule::registerTypes();

    VexloApp app(QApplication::arguments());
    if (const std::optional<int> status = app.exitStatus())
        return *status;
    return application.exec();
}
