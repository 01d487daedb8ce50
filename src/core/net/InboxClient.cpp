/*
 * Turns a finished dictation into a JSON card and posts it to the inbox address. send() queues the
 * work on the serial worker and awaits a future, while post() does the blocking part on that
 * worker: resolve the address, encode the card, send it and judge the status. A failure at any of
 * these steps is logged there and becomes false. The address check runs for each card, before any
 * network object is made.
 */
#include "core/net/InboxClient.h"

#include "core/net/AnswerSizeLimit.h"
#include "core/net/HttpExchange.h"

#include "models/IntegrationSettings.h"
#include "support/JSONFile.h"
#include "support/Logging.h"
#include "support/Text.h"

#include <QCoroFuture>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcInbox, "Vexlo.inbox")

namespace {

constexpr qsizetype titleLimit = 60;

// What the refusal line shows of an address: no user name or password, no query (either may
// carry a token).
QString printable(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::FullyEncoded);
}

} // namespace

InboxClient::InboxClient() : m_worker(QStringLiteral("inbox")) { }

QUrl InboxClient::defaultEndpoint()
{
    return QUrl(IntegrationSettings::defaultInboxEndpoint());
}

bool InboxClient::isAllowedEndpoint(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")
            || host == QLatin1String("::1");
}

Result<QUrl, QString> InboxClient::resolvedEndpoint(const std::optional<QString> &endpoint)
{
    QUrl url = defaultEndpoint();
    // An empty stored text is not the same as none: it parses to an invalid URL and is refused
    // instead of falling back to the default.
    if (endpoint) {
        url = QUrl(*endpoint, QUrl::StrictMode);
        // Not the stored text itself: what does not parse cannot be cleaned of secrets.
        if (!url.isValid())
            return Result<QUrl, QString>::failure(
                    QStringLiteral("Endpoint abgelehnt — keine gültige URL"));
    }
    // The default passes through this check too, so no address leaves here without it.
    if (!isAllowedEndpoint(url))
        return Result<QUrl, QString>::failure(
                QStringLiteral("Endpoint abgelehnt — nur https oder http→localhost erlaubt: ")
                + printable(url));
    return url;
}

// Counts characters through Text and not UTF-16 units, so the cut does not split a character. If
// the last space within the first 60 characters is at index 55, the title is those 55 units plus
// the ellipsis; without a space all 60 characters stay. The cut goes back to a space even when
// character 60 happens to end a word.
QString InboxClient::makeTitle(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (Text::characterCount(trimmed) <= titleLimit)
        return trimmed;
    QString title = Text::leadingCharacters(trimmed, titleLimit);
    const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        title.truncate(space);
    return title + QChar(0x2026);
}

JSONValue InboxClient::card(const TranscriptionEntry &entry)
{
    JSONValue metadata = JSONValue::object();
    // Without an app name the key is left out, not sent as null.
    if (entry.appName)
        metadata.insert(QStringLiteral("appName"), *entry.appName);
    metadata.insert(QStringLiteral("language"), entry.language);
    metadata.insert(QStringLiteral("wordCount"), entry.wordCount);
    metadata.insert(QStringLiteral("durationMs"), entry.durationMs);
    metadata.insert(QStringLiteral("createdAt"), JSONFile::dateText(entry.timestamp));

    JSONValue card = JSONValue::object();
    card.insert(QStringLiteral("source"), "vexlo");
    card.insert(QStringLiteral("title"), makeTitle(entry.text));
    // The body is the full text as dictated; only the title is trimmed and shortened.
    card.insert(QStringLiteral("body"), entry.text);
    card.insert(QStringLiteral("metadata"), metadata);
    return card;
}

QCoro::Task<bool> InboxClient::send(TranscriptionEntry entry, std::optional<QString> endpoint)
{
    // QPromise can only be moved; the shared pointer keeps the queued lambda copyable and the
    // promise alive until the job has run.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    // The future is taken and the promise started before queuing, because the worker may deliver
    // the result at once. The job owns its entry and endpoint and so needs nothing from this
    // coroutine's frame.
    promise->start();
    m_worker.enqueue([promise, entry = std::move(entry), endpoint = std::move(endpoint)] {
        promise->addResult(post(entry, endpoint));
        promise->finish();
    });
    co_return co_await future;
}

// Runs on the worker thread, which has no event loop of its own: the request runs in a local one.
bool InboxClient::post(const TranscriptionEntry &entry, const std::optional<QString> &endpoint)
{
    const Result<QUrl, QString> resolved = resolvedEndpoint(endpoint);
    if (!resolved) {
        Log::info(lcInbox, resolved.error());
        return false;
    }
    const QUrl url = resolved.value();

    const auto body = JSONFile::encode(card(entry), JSONFile::Formatting::Compact);
    if (!body) {
        Log::info(lcInbox, QStringLiteral("encode failed: ") + body.error().userText());
        return false;
    }

    // Made here because a network manager belongs to the thread that creates it. It is declared
    // before the reply, so the reply is destroyed first.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect comes back as its own status, such as 302, and fails the 200 to 299 test below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.post(request, body.value()));
    // The answer is never read, only its status; a server that keeps sending is cut off.
    const auto *limit = new AnswerSizeLimit(reply.get(), HttpExchange::jsonAnswerLimit);

    QEventLoop loop;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // abort() makes the reply emit finished, which quits the loop, so a time-out leaves by the
    // same way as a normal end.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would be gone and the loop would have nothing
    // to quit it.
    if (!reply->isFinished()) {
        timer.start(requestTimeout);
        loop.exec();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The flags are tested along with the status, since an aborted reply may already have received
    // a valid 200. With the 5000 ms limit the logged time-out reads "5 s".
    if (timedOut || limit->exceeded() || !status.isValid()) {
        QString reason = reply->errorString();
        if (timedOut)
            reason = QStringLiteral("Zeitüberschreitung nach %1 s")
                             .arg(requestTimeout.count() / 1000);
        else if (limit->exceeded())
            reason = AnswerSizeLimit::errorText(HttpExchange::jsonAnswerLimit);
        Log::info(lcInbox, QStringLiteral("send failed: ") + reason);
        return false;
    }
    if (status.toInt() < 200 || status.toInt() > 299) {
        Log::info(lcInbox, QStringLiteral("unexpected HTTP response"));
        return false;
    }
    return true;
}
