#pragma once

#include "models/LLMError.h"
#include "support/CancellationToken.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>

#include <qcoro/qcorotask.h>

#include <optional>

class QNetworkAccessManager;

// One JSON POST of a language-model backend over HttpExchange, bounded as a whole by the
// request's time limit, with its transport failures turned into LLMError.
class LLMHttpExchange
{
public:
    struct Reply
    {
        std::optional<int> status; // none for a reply that is not HTTP
        QByteArray body;
    };

    // The errors of a transport failure as each backend words them.
    struct ReachabilityErrors
    {
        LLMError offline; // the network itself is down
        LLMError unreachable; // the host is unknown or refused the connection
    };

    // Sends `body` with "Content-Type: application/json" and gives the status and whole body of
    // any HTTP answer. Throws LLMError::timeout when the time ran out, one of `errors` when the
    // host cannot be reached, and LLMError::processFailed with the client's description for any
    // other transport failure, cancellation included.
    static QCoro::Task<Reply> post(QNetworkAccessManager *network, QNetworkRequest request,
                                   QJsonObject body, double timeoutSeconds,
                                   CancellationToken cancellation, ReachabilityErrors errors);

    LLMHttpExchange() = delete;
};
