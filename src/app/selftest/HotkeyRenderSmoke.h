#pragma once

#include <QString>
#include <QStringList>

class GlobalShortcuts;

// The shortcut rendering self-test: prints how Alt+Space, the default of the primary dictation
// shortcut, is rendered by the shortcut library ("--smoke-hotkey-old") or by the application's
// own display and recorder ("--smoke-hotkey-new"), then ends the process. With both flags only
// the library's rendering is printed.
class HotkeyRenderSmoke
{
public:
    HotkeyRenderSmoke() = delete;

    // Returns when neither flag is present; otherwise ends the process. Main thread; `library`
    // holds the shortcuts the user chose (none: no shortcut at all).
    static void runIfRequested(const QStringList &arguments, GlobalShortcuts *library);
};
