/*
 * Describes a request that ended without an HTTP answer, for the user and for the log. Callers
 * normally convert an Outcome with from(); the two named factories do the building.
 */
#include "core/net/HttpTransportError.h"

#include "support/Localization.h"

HttpTransportError::HttpTransportError(Case errorCase, QNetworkReply::NetworkError code,
                                       QString detail)
    : m_case(errorCase), m_networkError(code), m_detail(std::move(detail))
{ }

HttpTransportError HttpTransportError::timedOut()
{
    return HttpTransportError(Case::timedOut, QNetworkReply::TimeoutError, QString());
}

HttpTransportError HttpTransportError::failed(QNetworkReply::NetworkError code, QString detail)
{
    return HttpTransportError(Case::failed, code, std::move(detail));
}

HttpTransportError HttpTransportError::from(const HttpExchange::Outcome &outcome)
{
    // Tested first because the deadline works by aborting the reply, so error holds a cancellation
    // that would otherwise be reported as a plain failure.
    if (outcome.timedOut)
        return timedOut();
    return failed(outcome.error, outcome.errorText);
}

QString HttpTransportError::userText() const
{
    if (m_case == Case::timedOut)
        return Lni(QStringLiteral("error.http.timeout"));
    return m_detail;
}

QString HttpTransportError::developerText() const
{
    if (m_case == Case::timedOut)
        return QStringLiteral("timedOut");
    // The code is the numeric Qt enumerator; ConnectionRefusedError, for instance, begins
    // "failed(1: ".
    return QStringLiteral("failed(%1: %2)").arg(int(m_networkError)).arg(m_detail);
}
