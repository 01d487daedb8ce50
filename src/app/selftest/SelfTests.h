#pragma once

#include <QStringList>

class GlobalShortcuts;

// Where the application gives its command-line self-tests their turn. Each test does nothing
// unless its flag is on the command line; a test that runs ends the process itself.
class SelfTests
{
public:
    SelfTests() = delete;

    // Before anything of the application is built: the audio self-test, which never returns
    // when its flag is present.
    static void runBeforeLaunch(const QStringList &arguments);

    // Once launching has finished, on the main thread, in this order: the shortcut rendering
    // test (ends the process here), then the speech and the language-model tests, which start a
    // task each and return so that the launch goes on; whichever ends first ends the process.
    // Without `shortcuts` the library holds no shortcut for the shortcut test.
    static void runAfterLaunch(const QStringList &arguments, GlobalShortcuts *shortcuts);
};
