/*
 * Takes the names from KeyboardShortcut and swaps only the word for Space for a localised one, so
 * the order of the modifiers is decided there.
 */
#include "hotkey/ShortcutDisplay.h"

#include "support/Localization.h"

QString ShortcutDisplay::modifierSymbols(Qt::KeyboardModifiers modifiers)
{
    return modifierKeyNames(modifiers).join(QLatin1Char('+'));
}

QStringList ShortcutDisplay::modifierKeyNames(Qt::KeyboardModifiers modifiers)
{
    // The library names the modifiers; the key it is paired with here only carries them.
    QStringList names = KeyboardShortcut(Qt::Key_Space, modifiers).keyNames();
    // Drops the carrier key: Ctrl and Alt give {"Ctrl", "Alt", "Space"}, leaving two. Without
    // modifiers there is still one entry to remove.
    names.removeLast();
    return names;
}

QStringList ShortcutDisplay::keyCaps(const KeyboardShortcut &shortcut)
{
    if (!shortcut.isValid())
        return {};
    if (shortcut.key() != Qt::Key_Space)
        return shortcut.keyNames();
    QStringList caps = modifierKeyNames(shortcut.modifiers());
    caps.append(L(QStringLiteral("onboarding.hotkey.key.space")));
    return caps;
}

QString ShortcutDisplay::title(const KeyboardShortcut &shortcut)
{
    return keyCaps(shortcut).join(QLatin1Char('+'));
}
