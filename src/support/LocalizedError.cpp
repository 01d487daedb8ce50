/*
 * Copies the case's name and key at construction, then forms the user's text through Lni and the
 * developer's text from the stored name and payload alone.
 */
#include "support/LocalizedError.h"

#include "support/Localization.h"

LocalizedError::LocalizedError(ErrorCaseText text, std::optional<QString> payload)
    : m_caseName(QLatin1String(text.name)), m_key(QLatin1String(text.key)),
      m_payload(std::move(payload))
{ }

QString LocalizedError::userText() const
{
    return m_payload ? Lni(m_key, *m_payload) : Lni(m_key);
}

QString LocalizedError::developerText() const
{
    if (!m_payload)
        return m_caseName;
    // A payload that is present but empty still prints its parentheses and quotes.
    return m_caseName + QStringLiteral("(\"") + *m_payload + QStringLiteral("\")");
}
