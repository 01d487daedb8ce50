#pragma once

#include "support/Error.h"

#include <QString>

// Why a global shortcut cannot be used right now. The shortcut stays assigned; the library tries
// again when the keyboard mapping or the assignment changes.
class ShortcutError : public Error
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

    // `shortcutText` is the shortcut's description ("Alt+Space"); unused by `unavailable`.
    explicit ShortcutError(Case errorCase, QString shortcutText = QString());

    Case errorCase() const { return m_case; }
    QString shortcutText() const { return m_shortcutText; }
    QString localisationKey() const;

    QString userText() const override;
    QString developerText() const override;

    friend bool operator==(const ShortcutError &left, const ShortcutError &right)
    {
        return left.m_case == right.m_case && left.m_shortcutText == right.m_shortcutText;
    }

private:
    Case m_case;
    QString m_shortcutText;
};
