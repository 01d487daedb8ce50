// A separate process that holds the application's six global shortcuts over X11, for tests that
// need a real restart or a second client.
//
//   vexlo-test-shortcuts --settings FILE [--assign NAME=COMBINATION]... [--exit]
//
// Prints "error NAME TEXT" for each name that could not be grabbed, then "ready", then one line
// "press NAME" or "release NAME" per event. With --exit it stops right after the assignments.

#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption settingsOption(
            QStringLiteral("settings"), QStringLiteral("settings file"), QStringLiteral("file"));
    const QCommandLineOption assignOption(QStringLiteral("assign"),
                                          QStringLiteral("NAME=COMBINATION"),
                                          QStringLiteral("assignment"));
    const QCommandLineOption exitOption(QStringLiteral("exit"),
                                        QStringLiteral("stop after the assignments"));
    parser.addOptions({settingsOption, assignOption, exitOption});
    parser.process(application);

    SettingsStore settings(parser.value(settingsOption));
    XcbShortcutGrabber grabber;
    GlobalShortcuts library(settings, grabber);
    DictationShortcuts::declareAll(library);

    for (const QString &assignment : parser.values(assignOption)) {
        const QString name = assignment.section(QLatin1Char('='), 0, 0);
        const auto shortcut =
                KeyboardShortcut::fromStorageText(assignment.section(QLatin1Char('='), 1));
        library.setShortcut(name, shortcut);
    }
    if (parser.isSet(exitOption))
        return 0;

    for (const QString &name : library.names()) {
        if (const auto error = library.registrationError(name))
            say(QStringLiteral("error %1 %2").arg(name, error->developerText()));
        library.onKeyDown(name, [name] { say(QStringLiteral("press ") + name); });
        library.onKeyUp(name, [name] { say(QStringLiteral("release ") + name); });
    }
    say(QStringLiteral("ready"));
    return application.exec();
}
