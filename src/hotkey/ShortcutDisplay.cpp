#include "hotkey/ShortcutDisplay.h"

#include "support/Localization.h"

QString ShortcutDisplay::modifierSymbols(Qt::KeyboardModifiers modifiers)
{
    // The library names the modifiers; the key it is paired with here only carries them.
    QStringList names = KeyboardShortcut(Qt::Key_Space, modifiers).keyNames();
    names.removeLast();
    return names.join(QLatin1Char('+'));
}

QString ShortcutDisplay::title(const KeyboardShortcut &shortcut)
{
    if (shortcut.key() != Qt::Key_Space)
        return shortcut.description();
    const QString space = L(QStringLiteral("onboarding.hotkey.key.space"));
    const QString modifiers = modifierSymbols(shortcut.modifiers());
    if (modifiers.isEmpty())
        return space;
    return modifiers + QLatin1Char('+') + space;
}
