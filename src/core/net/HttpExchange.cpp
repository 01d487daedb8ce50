/*
 * Runs one HTTP request as a coroutine and condenses its end into an Outcome. Two timers and a
 * size limit can abort the reply while the coroutine waits; the code after the wait then works out
 * which of them ended it. The order of those checks matters: too large first, then a refused
 * redirect, then the reply's own error and body.
 */
#include "core/net/HttpExchange.h"

#include "core/net/AnswerSizeLimit.h"
#include "core/net/KeyedRedirectPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

bool HttpExchange::isUnreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return true;
    default:
        return false;
    }
}

QCoro::Task<HttpExchange::Outcome> HttpExchange::send(QNetworkAccessManager &network,
                                                      QNetworkRequest request, QByteArray verb,
                                                      QByteArray body,
                                                      std::chrono::milliseconds timeout,
                                                      CancellationToken cancellation,
                                                      qint64 answerLimit, Redirects redirects)
{
    // Must precede sending, because the reply takes its redirect policy from the request; the
    // watcher below then answers each redirect.
    if (redirects == Redirects::sameOrigin)
        KeyedRedirectPolicy::prepare(request);
    // Deletion is left to the event loop, since the coroutine may be resumed from within the
    // reply's own finished signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            network.sendCustomRequest(request, verb, body),
            [](QNetworkReply *reply) { reply->deleteLater(); });
    std::optional<KeyedRedirectPolicy> policy;
    if (redirects == Redirects::sameOrigin)
        policy.emplace(*reply);

    Outcome outcome;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&outcome, &reply]() {
        outcome.timedOut = true;
        reply->abort();
    });
    deadline.start(timeout);
    // The token has no signal of its own: look at it now and then.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, reply.get(), [&cancellation, &reply]() {
        if (cancellation.isCancelled())
            reply->abort();
    });
    watch.start(std::chrono::milliseconds(50));
    const auto *limit = new AnswerSizeLimit(reply.get(), answerLimit);
    // A reply that has already ended is not waited for; its attributes can be read straight away.
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished();
    // Stopped before anything is evaluated, so a late tick can no longer set timedOut.
    deadline.stop();
    watch.stop();

    if (limit->exceeded() && !outcome.timedOut) {
        outcome.tooLarge = true;
        outcome.error = QNetworkReply::OperationCanceledError;
        outcome.errorText = AnswerSizeLimit::errorText(answerLimit);
        co_return outcome;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status may have arrived before the deadline cut off the body. It is dropped then, so that
    // a timed-out outcome never looks like an HTTP answer.
    if (status.isValid() && !outcome.timedOut)
        outcome.status = status.toInt();
    // For example, a 302 to another host returns status 302 with error still NoError, not the
    // cancellation that the abort left on the reply.
    if (policy && policy->refused() && outcome.status) {
        // The redirect itself is the answer, as if it had never been meant to be followed.
        co_return outcome;
    }
    outcome.error = reply->error();
    outcome.errorText = reply->errorString();
    if (reply->isOpen())
        outcome.body = reply->readAll();
    co_return outcome;
}
