/*
 * Renders one fixed shortcut as text, prints it as SMOKE_ lines and ends the process with status
 * 0. The old flag asks the shortcut value itself for its description; the new flag prints the
 * display's title and then the title of a real recorder button set up for the primary dictation
 * shortcut.
 */
#include "app/selftest/HotkeyRenderSmoke.h"

#include "app/selftest/SmokeCommandLine.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/ShortcutDisplay.h"
#include "hotkey/ShortcutRecorderButton.h"

namespace {

void log(const QString &line)
{
    SmokeCommandLine::writeLine(line);
}

} // namespace

void HotkeyRenderSmoke::runIfRequested(const QStringList &arguments, GlobalShortcuts *library)
{
    const bool old = SmokeCommandLine::contains(arguments, QStringLiteral("--smoke-hotkey-old"));
    const bool renderNew =
            SmokeCommandLine::contains(arguments, QStringLiteral("--smoke-hotkey-new"));
    if (!old && !renderNew)
        return;

    const KeyboardShortcut shortcut(Qt::Key_Space, Qt::AltModifier);
    if (old) {
        log(QStringLiteral("SMOKE_OLD_RESULT=") + shortcut.description());
        // exitProcess does not return, so with both flags the new rendering below is not reached.
        SmokeCommandLine::exitProcess(0);
    }
    log(QStringLiteral("SMOKE_NEW_DISPLAY=") + ShortcutDisplay::title(shortcut));
    // A bare recorder, never shown and never recording: it needs neither key equivalents nor
    // a beeper.
    ShortcutRecorderButton recorder;
    // The recorder's title comes from what the library holds, not from the local shortcut, so the
    // two SMOKE_NEW lines can differ.
    recorder.setShortcuts(library);
    recorder.configure(DictationShortcuts::dictationPrimary,
                       ShortcutRecorderButton::ControlSize::Large);
    log(QStringLiteral("SMOKE_NEW_RENDER=") + recorder.title());
    SmokeCommandLine::exitProcess(0);
}
