#include "app/selftest/HotkeyRenderSmoke.h"

#include "app/selftest/SmokeCommandLine.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/ShortcutDisplay.h"

namespace {

void log(const QString &line)
{
    SmokeCommandLine::writeLine(line);
}

} // namespace

void HotkeyRenderSmoke::runIfRequested(const QStringList &arguments, const GlobalShortcuts *library)
{
    const bool old = SmokeCommandLine::contains(arguments, QStringLiteral("--smoke-hotkey-old"));
    const bool renderNew =
            SmokeCommandLine::contains(arguments, QStringLiteral("--smoke-hotkey-new"));
    if (!old && !renderNew)
        return;

    const KeyboardShortcut shortcut(Qt::Key_Space, Qt::AltModifier);
    if (old) {
        log(QStringLiteral("SMOKE_OLD_RESULT=") + shortcut.description());
        SmokeCommandLine::exitProcess(0);
    }
    log(QStringLiteral("SMOKE_NEW_DISPLAY=") + ShortcutDisplay::title(shortcut));
    log(QStringLiteral("SMOKE_NEW_RENDER=")
        + recorderTitle(library, DictationShortcuts::dictationPrimary));
    SmokeCommandLine::exitProcess(0);
}

QString HotkeyRenderSmoke::recorderTitle(const GlobalShortcuts *library, const QString &name)
{
    const std::optional<KeyboardShortcut> shortcut =
            library ? library->shortcut(name) : std::nullopt;
    if (!shortcut)
        return QStringLiteral("Shortcut aufnehmen");
    return ShortcutDisplay::title(*shortcut);
}
