#pragma once

#include "hotkey/KeyboardShortcut.h"

#include <QString>
#include <QStringList>

// The short text of a global shortcut that the user sees: the recorder's title, the onboarding's
// try-it step and the shortcut rendering self-test. The library's own description names every key
// but Space, whose word follows the application language.
//
// Main thread only: the Space word is read in the current application language.
class ShortcutDisplay
{
public:
    ShortcutDisplay() = delete;

    // The modifier names in the order Ctrl, Alt, Shift, Super, joined by "+" ("Alt+Shift");
    // empty when none of the four is set. Lock keys, the keypad and the group switch are ignored.
    static QString modifierSymbols(Qt::KeyboardModifiers modifiers);
    // The same names one by one ({"Ctrl", "Alt"}), for drawing one key cap per key.
    static QStringList modifierKeyNames(Qt::KeyboardModifiers modifiers);
    // One cap per key: the modifiers, then the key, Space in its localised word
    // ({"Alt", "Leertaste"}, {"Alt", "Shift", "T"}). title() is these joined by "+".
    static QStringList keyCaps(const KeyboardShortcut &shortcut);

    // Space: the modifier names and the localised Space word ("Alt+Leertaste", "Leertaste");
    // any other key: the library's description ("Alt+Shift+T").
    static QString title(const KeyboardShortcut &shortcut);
};
