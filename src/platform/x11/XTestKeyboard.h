#pragma once

#include <QString>

// Synthetic shortcuts through the XTEST extension, with keycodes looked up in the current keymap
// (so Ctrl+V is Ctrl+V on any layout). Uses a connection of its own: the key release is delayed
// by the X server, never by sleeping on our thread.
class XTestKeyboard
{
public:
    enum class Shortcut {
        paste, // Ctrl+V
        copy, // Ctrl+C
        terminalPaste, // Ctrl+Shift+V
        terminalCopy, // Ctrl+Shift+C
    };

    // Presses and releases the shortcut; false (and a log line) when it could not be sent.
    static bool send(Shortcut shortcut);
};
