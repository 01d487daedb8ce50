#include "hotkey/ShortcutError.h"

ShortcutError::ShortcutError(Case errorCase, QString shortcutText)
    : m_case(errorCase), m_shortcutText(std::move(shortcutText))
{ }

QString ShortcutError::localisationKey() const
{
    switch (m_case) {
    case Case::heldByOtherApplication:
        return QStringLiteral("shortcut.error.held_by_other_application");
    case Case::keyNotOnKeyboard:
        return QStringLiteral("shortcut.error.key_not_on_keyboard");
    case Case::unsupportedKey:
        return QStringLiteral("shortcut.error.unsupported_key");
    case Case::unavailable:
        return QStringLiteral("shortcut.error.unavailable");
    }
    return QString();
}

QString ShortcutError::userText() const
{
    // Stand-in until the localisation tables exist.
    return localisationKey();
}

QString ShortcutError::developerText() const
{
    QString name;
    switch (m_case) {
    case Case::heldByOtherApplication:
        name = QStringLiteral("heldByOtherApplication");
        break;
    case Case::keyNotOnKeyboard:
        name = QStringLiteral("keyNotOnKeyboard");
        break;
    case Case::unsupportedKey:
        name = QStringLiteral("unsupportedKey");
        break;
    case Case::unavailable:
        return QStringLiteral("unavailable");
    }
    return QStringLiteral("%1(\"%2\")").arg(name, m_shortcutText);
}
