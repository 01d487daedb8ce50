#pragma once

#include "support/CancellationToken.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

// One HTTP request awaited to its end, under a deadline of our own: a reply that has not finished
// when the time is up is aborted and reported as timed out, which Qt's own transfer time-out
// would report as a plain cancellation. Cancelling the token aborts the request too; it then ends
// with Qt's OperationCanceledError.
//
// The answer's body is bounded: an announced Content-Length above the limit, or more bytes than
// it, aborts the reply, which then counts as no HTTP answer, with the localised "answer too
// large" as its error text.
//
// By default a request follows redirects only to its own origin (KeyedRedirectPolicy): a
// refused redirect ends it with the redirect's status and an empty body, which each service
// reports as the HTTP status it got. Only a request that carries nothing secret may follow
// Qt's policy instead.
class HttpExchange
{
public:
    HttpExchange() = delete;

    // Enough for any JSON answer of the services, the longest model list included.
    static constexpr qint64 jsonAnswerLimit = 8 * 1024 * 1024;

    enum class Redirects {
        sameOrigin, // the request carries a key
        anyOrigin, // Qt's policy: https never to http, any host otherwise
    };

    struct Outcome
    {
        std::optional<int> status; // none when no HTTP answer came
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
        bool timedOut = false;
        bool tooLarge = false; // the body passed the limit; error is OperationCanceledError
    };

    // The network is down, or the host is unknown or refused the connection: the failures that
    // mean "not reachable" rather than a broken exchange.
    static bool isUnreachable(QNetworkReply::NetworkError error);

    static QCoro::Task<Outcome> send(QNetworkAccessManager &network, QNetworkRequest request,
                                     QByteArray verb, QByteArray body,
                                     std::chrono::milliseconds timeout,
                                     CancellationToken cancellation = CancellationToken(),
                                     qint64 answerLimit = jsonAnswerLimit,
                                     Redirects redirects = Redirects::sameOrigin);
};
