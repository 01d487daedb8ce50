/*
 * Builds each feedback failure through a named factory, since the constructor is private, and
 * turns it into a short fixed identifier. Only server() passes a real status; the other factories
 * store 0, so two errors of the same case compare equal.
 */
#include "core/net/FeedbackSendError.h"

FeedbackSendError::FeedbackSendError(Case errorCase, int status)
    : m_case(errorCase), m_status(status)
{ }

FeedbackSendError FeedbackSendError::server(int status)
{
    return FeedbackSendError(Case::server, status);
}

FeedbackSendError FeedbackSendError::emptyMessage()
{
    return FeedbackSendError(Case::emptyMessage, 0);
}

FeedbackSendError FeedbackSendError::messageTooLong()
{
    return FeedbackSendError(Case::messageTooLong, 0);
}

FeedbackSendError FeedbackSendError::invalidResponse()
{
    return FeedbackSendError(Case::invalidResponse, 0);
}

FeedbackSendError FeedbackSendError::notConfigured()
{
    return FeedbackSendError(Case::notConfigured, 0);
}

FeedbackSendError FeedbackSendError::insecureEndpoint()
{
    return FeedbackSendError(Case::insecureEndpoint, 0);
}

// Gives the same identifier as developerText(), so a caller with an interface must pick its
// wording from errorCase().
QString FeedbackSendError::userText() const
{
    return developerText();
}

QString FeedbackSendError::developerText() const
{
    switch (m_case) {
    case Case::server:
        return QStringLiteral("server(%1)").arg(m_status);
    case Case::emptyMessage:
        return QStringLiteral("emptyMessage");
    case Case::messageTooLong:
        return QStringLiteral("messageTooLong");
    case Case::invalidResponse:
        return QStringLiteral("invalidResponse");
    case Case::notConfigured:
        return QStringLiteral("notConfigured");
    case Case::insecureEndpoint:
        return QStringLiteral("insecureEndpoint");
    }
    // Reached only if m_case holds no listed enumerator, which the factories never produce; it
    // also gives every path a return value.
    return QString();
}
