#pragma once

#include "core/net/HttpExchange.h"
#include "support/Error.h"

// A request that got no HTTP answer: the network failed, or the deadline passed.
class HttpTransportError : public Error
{
public:
    enum class Case { timedOut, failed };

    static HttpTransportError timedOut();
    static HttpTransportError failed(QNetworkReply::NetworkError code, QString detail);
    static HttpTransportError from(const HttpExchange::Outcome &outcome);

    Case errorCase() const { return m_case; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }

    // The time-out in the interface language; otherwise the network layer's own description.
    QString userText() const override;
    // "timedOut", or "failed(<code>: <detail>)".
    QString developerText() const override;

private:
    HttpTransportError(Case errorCase, QNetworkReply::NetworkError code, QString detail);

    Case m_case;
    QNetworkReply::NetworkError m_networkError;
    QString m_detail;
};
