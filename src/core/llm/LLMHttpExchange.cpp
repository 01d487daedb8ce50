/*
 * Posts a JSON object and sorts the outcome: a timeout, an unreachable host or another transport
 * failure is thrown, while an HTTP answer goes back with its status for the caller to judge.
 */
#include "core/llm/LLMHttpExchange.h"

#include "core/net/HttpExchange.h"

#include <QJsonDocument>
#include <QNetworkReply>

#include <chrono>

namespace {

// Errors below the content range are the connection's own; the others come with an HTTP status.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection errors from 1 and proxy errors from 101, both below
    // ContentAccessDenied (201): HostNotFoundError (3) gives true, ContentNotFoundError (203, a
    // 404) gives false.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

QCoro::Task<LLMHttpExchange::Reply> LLMHttpExchange::post(QNetworkAccessManager *network,
                                                          QNetworkRequest request, QJsonObject body,
                                                          double timeoutSeconds,
                                                          CancellationToken cancellation,
                                                          ReachabilityErrors errors)
{
    request.setRawHeader("Content-Type", "application/json");
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const auto timeout = std::chrono::milliseconds(qint64(std::max(0.0, timeoutSeconds) * 1000.0));
    const HttpExchange::Outcome outcome = co_await HttpExchange::send(
            *network, request, QByteArrayLiteral("POST"), bytes, timeout, cancellation);

    if (outcome.timedOut)
        throw LLMError::timeout();
    // A transport error throws even if a status had arrived, since the body may be cut short.
    // Content and protocol errors throw only without a status, so a 401 or 500 still comes back as
    // a Reply.
    if (isTransportError(outcome.error)
        || (!outcome.status && outcome.error != QNetworkReply::NoError)) {
        switch (outcome.error) {
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            throw errors.offline;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
            throw errors.unreachable;
        default:
            throw LLMError::processFailed(outcome.errorText);
        }
    }
    co_return Reply{outcome.status, outcome.body};
}
