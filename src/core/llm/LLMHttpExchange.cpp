#include "core/llm/LLMHttpExchange.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often the caller's cancellation token is looked at while the request runs.
constexpr auto pollInterval = 50ms;

// Errors below the content range are the connection's own; the others come with an HTTP status.
bool isTransportError(QNetworkReply::NetworkError error)
{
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
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)),
            [](QNetworkReply *reply) { reply->deleteLater(); });

    const auto deadline = Clock::now()
            + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
    bool finished = reply->isFinished();
    bool timedOut = false;
    while (!finished) {
        if (cancellation.isCancelled())
            break;
        if (Clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        const auto remaining =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        finished = co_await qCoro(reply.get())
                           .waitForFinished(std::clamp(remaining, std::chrono::milliseconds(1),
                                                       std::chrono::milliseconds(pollInterval)));
    }
    if (!finished) {
        reply->abort();
        if (timedOut)
            throw LLMError::timeout();
        throw LLMError::processFailed(reply->errorString());
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (isTransportError(error) || (!status.isValid() && error != QNetworkReply::NoError)) {
        switch (error) {
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            throw errors.offline;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
            throw errors.unreachable;
        default:
            throw LLMError::processFailed(reply->errorString());
        }
    }
    Reply result;
    if (status.isValid())
        result.status = status.toInt();
    result.body = reply->readAll();
    co_return result;
}
