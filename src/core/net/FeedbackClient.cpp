/*
 * Posts a user's feedback as JSON and gives back the link the server answers with, if there is
 * one. send() checks the message and the endpoint first, then builds the body with makeMetadata,
 * waits for the exchange and sorts the outcome into a transport error, a server error or a
 * success. The endpoint is fixed at construction, usually from endpointFor, and may be absent, in
 * which case send() refuses.
 */
#include "core/net/FeedbackClient.h"

#include "BuildConfig.h"
#include "core/shell/AppVersion.h"
#include "core/net/HttpExchange.h"
#include "core/net/HttpTransportError.h"
#include "core/shell/OperatingSystemVersion.h"
#include "core/net/SecureEndpoint.h"
#include "models/AppSettings.h"
#include "permissions/ActiveApplicationReading.h"
#include "support/JSONFile.h"
#include "support/Text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

// What the server answers with; anything else about the answer is ignored.
std::optional<QUrl> issueUrl(const QByteArray &body)
{
    // A body that is no JSON gives a null document, whose object is empty, so it falls out at the
    // string test like an answer without the field.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue value = document.object().value(QStringLiteral("issueUrl"));
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    // Only web addresses: the pane offers the answer as a link to open.
    const QString scheme = url.scheme().toLower();
    // The host is tested on its own because a URL can be valid without one.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url;
}

// A reply that ended without an HTTP status for a reason of the answer, not of the network.
bool isProtocolError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError || error == QNetworkReply::ProtocolFailure
            || error == QNetworkReply::ProtocolUnknownError
            || error == QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

FeedbackClient::FeedbackClient(std::optional<QUrl> endpoint, QNetworkAccessManager *network,
                               Clock now, const ActiveApplicationReading &activeApp,
                               QObject *parent)
    : QObject(parent), m_endpoint(std::move(endpoint)), m_network(network),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })),
      m_activeApp(activeApp)
{
    // A manager passed in stays the caller's; one is created and owned here only when none was
    // given.
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
}

FeedbackClient::~FeedbackClient() = default;

std::optional<QUrl> FeedbackClient::defaultEndpoint()
{
    return endpointFor(QStringLiteral(VEXLO_FEEDBACK_BASE_URL));
}

// Slashes at the end of the base path are dropped before the fixed part is added, so "/base//"
// becomes "/base/api/feedback" and a base without a path gives "/api/feedback". A blank, invalid
// or hostless base gives none, which send() later reports as not configured.
std::optional<QUrl> FeedbackClient::endpointFor(const QString &baseUrl)
{
    QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    if (baseUrl.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/api/feedback"));
    return url;
}

// Collected anew for each report, so the frontmost application and the time are those of the
// moment of sending.
JSONValue FeedbackClient::makeMetadata() const
{
    JSONValue metadata = JSONValue::object();
    metadata.insert(QStringLiteral("appVersion"), AppVersion::marketing());
    // The field is present even without a build number.
    metadata.insert(QStringLiteral("build"),
                    AppVersion::build().value_or(QStringLiteral("unknown")));
    // The server's field name; it carries this system's version.
    metadata.insert(QStringLiteral("macOS"), OperatingSystemVersion::current());
    metadata.insert(QStringLiteral("locale"), QLocale::system().name());
    const std::optional<QString> frontmost = m_activeApp.current().localizedName;
    // Unlike the build, an unknown application leaves its field out.
    if (frontmost && !frontmost->isEmpty())
        metadata.insert(QStringLiteral("frontmostApp"), *frontmost);
    metadata.insert(QStringLiteral("createdAt"), JSONFile::dateText(m_now()));
    return metadata;
}

QCoro::Task<std::optional<QUrl>> FeedbackClient::send(QString message,
                                                      std::optional<QString> contact,
                                                      std::optional<QString> reporterName)
{
    const QString trimmedMessage = message.trimmed();
    if (trimmedMessage.isEmpty())
        throw SendError::emptyMessage();
    // Counted on the trimmed text, so blanks at the edges do not use up the allowance; a message
    // of exactly the maximum length passes.
    if (Text::characterCount(trimmedMessage) > maximumMessageLength)
        throw SendError::messageTooLong();
    if (!m_endpoint)
        throw SendError::notConfigured();
    // Has to follow the test for an endpoint, since it dereferences it. Both come before the body
    // is built, so a refused endpoint receives nothing.
    if (!SecureEndpoint::isAllowed(*m_endpoint))
        throw SendError::insecureEndpoint();

    JSONValue body = JSONValue::object();
    body.insert(QStringLiteral("message"), trimmedMessage);
    const QString trimmedContact = contact.value_or(QString()).trimmed();
    // A blank contact is left out of the body, whereas the reporter name below goes in each time,
    // in its normalised form.
    if (!trimmedContact.isEmpty())
        body.insert(QStringLiteral("contact"), trimmedContact);
    body.insert(QStringLiteral("reporterName"),
                AppSettings::normalizedProfileDisplayName(reporterName));
    body.insert(QStringLiteral("metadata"), makeMetadata());

    QNetworkRequest request(*m_endpoint);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Vexlo-Feedback", "app");
    auto encoded = JSONFile::encode(body, JSONFile::Formatting::Compact);
    if (!encoded)
        throw encoded.error();

    // No key goes with a report.
    const HttpExchange::Outcome outcome = co_await HttpExchange::send(
            *m_network, request, "POST", encoded.value(), timeout, CancellationToken(),
            HttpExchange::jsonAnswerLimit, HttpExchange::Redirects::anyOrigin);
    // No status means no usable HTTP answer. A timeout or a network error is reported as a
    // transport error, and what isProtocolError accepts as an invalid response. This test must
    // come first, because the lines below dereference the status.
    if (!outcome.status) {
        if (outcome.timedOut || !isProtocolError(outcome.error))
            throw HttpTransportError::from(outcome);
        throw SendError::invalidResponse();
    }
    if (*outcome.status < 200 || *outcome.status > 299)
        throw SendError::server(*outcome.status);
    // A 2xx answer without a usable link gives none and still counts as sent, so a caller must not
    // read none as a failure.
    co_return issueUrl(outcome.body);
}
