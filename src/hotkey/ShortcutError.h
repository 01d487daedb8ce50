#pragma once

#include "support/LocalizedError.h"

// Why a global shortcut cannot be used right now. The shortcut stays assigned; the library tries
// again when the keyboard mapping or an assignment changes. The payload is the shortcut's
// description ("Alt+Space").
class ShortcutError : public LocalizedError
{
public:
    enum class Case {
        // Another X client (often the window manager) already grabbed the combination.
        heldByOtherApplication,
        // No key of the current keyboard mapping produces the shortcut's key.
        keyNotOnKeyboard,
        // The key has no X11 equivalent that could be grabbed.
        unsupportedKey,
        // No X11 display could be reached (for example in a native Wayland session).
        unavailable,
    };

    static ShortcutError heldByOtherApplication(const QString &shortcut)
    {
        return ShortcutError(Case::heldByOtherApplication, shortcut);
    }
    static ShortcutError keyNotOnKeyboard(const QString &shortcut)
    {
        return ShortcutError(Case::keyNotOnKeyboard, shortcut);
    }
    static ShortcutError unsupportedKey(const QString &shortcut)
    {
        return ShortcutError(Case::unsupportedKey, shortcut);
    }
    static ShortcutError unavailable() { return ShortcutError(Case::unavailable); }

    Case errorCase() const { return m_case; }
    bool operator==(const ShortcutError &other) const
    {
        return m_case == other.m_case && payload() == other.payload();
    }

private:
    explicit ShortcutError(Case errorCase, std::optional<QString> payload = std::nullopt);
    Case m_case;
};
