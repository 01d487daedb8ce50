/*
 * Runs an update check as a coroutine. checkForUpdates() starts checkAndPresent(), which raises
 * the checking flag, awaits check() and hands the result to the presenter; check() can also be
 * awaited directly and then leaves the flag and presenter alone. Conditions that rule out a
 * request are settled first, and only then is the feed fetched and passed to readFeedAnswer().
 * Since the controller may be destroyed during the fetch, both coroutines test a weak self pointer
 * before touching members again.
 */
#include "app/update/UpdaterController.h"

#include "BuildConfig.h"
#include "app/update/InstallLocation.h"
#include "app/update/UpdateFeed.h"
#include "app/update/UpdateResultDialog.h"
#include "core/shell/AppVersion.h"
#include "core/net/HttpExchange.h"
#include "core/net/HttpTransportError.h"
#include "core/net/SecureEndpoint.h"
#include "support/Logging.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QVersionNumber>

Q_LOGGING_CATEGORY(lcUpdater, "Vexlo.updater")

UpdaterController::UpdaterController(QObject *parent)
    : UpdaterController(defaultFeedUrl(), InstallLocation::runsFromInstalledLocation, nullptr,
                        UpdateResultDialog::present, parent)
{ }

UpdaterController::UpdaterController(std::optional<QUrl> feedUrl,
                                     const std::function<bool()> &runsFromInstalledLocation,
                                     QNetworkAccessManager *network, Presenter presenter,
                                     QObject *parent)
    : QObject(parent), m_feedUrl(std::move(feedUrl)),
      m_started(runsFromInstalledLocation && runsFromInstalledLocation()), m_network(network),
      m_presenter(std::move(presenter))
{
    // A network passed in stays the caller's and must outlive its use here; only one made here is
    // owned through m_ownNetwork.
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the complete type to delete it.
UpdaterController::~UpdaterController() = default;

std::optional<QUrl> UpdaterController::defaultFeedUrl()
{
    const QString text = QStringLiteral(VEXLO_UPDATE_FEED_URL).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A malformed address still yields a value rather than nullopt, so check() does not report it
    // as notConfigured.
    return QUrl(text, QUrl::StrictMode);
}

void UpdaterController::checkForUpdates()
{
    // The flag is raised before checkAndPresent() first suspends, so a second click during the
    // fetch ends here.
    if (m_checking)
        return;
    checkAndPresent();
}

QCoro::Task<> UpdaterController::checkAndPresent()
{
    QPointer<UpdaterController> self(this);
    setChecking(true);
    const UpdateCheckResult result = co_await check();
    if (!self)
        co_return;
    setChecking(false);
    if (m_presenter)
        m_presenter(result);
}

QCoro::Task<UpdateCheckResult> UpdaterController::check()
{
    // Starts out as Kind::failed, which is therefore what an awaiter receives if the controller
    // goes away during the fetch.
    UpdateCheckResult result;
    result.currentVersion = AppVersion::marketing();
    QPointer<UpdaterController> self(this);

    // The order decides the answer when several conditions hold: a build-tree run without a feed
    // reports notConfigured, not notStarted.
    if (!m_feedUrl) {
        result.kind = UpdateCheckResult::Kind::notConfigured;
    } else if (!m_started) {
        result.kind = UpdateCheckResult::Kind::notStarted;
    } else if (!SecureEndpoint::isAllowed(*m_feedUrl)) {
        result.kind = UpdateCheckResult::Kind::insecureFeed;
        Log::warning(lcUpdater,
                     QStringLiteral("refused an update feed that is not https: %1")
                             .arg(m_feedUrl->toDisplayString(QUrl::RemoveUserInfo)));
    } else {
        QNetworkRequest request(*m_feedUrl);
        request.setRawHeader("Accept", "application/json");
        const HttpExchange::Outcome outcome = co_await HttpExchange::send(
                *m_network, request, "GET", QByteArray(), timeout, CancellationToken(),
                HttpExchange::jsonAnswerLimit, HttpExchange::Redirects::anyOrigin);
        // Only the local result, which lives in the coroutine frame, may be used here; no result
        // is stored and no signal is sent.
        if (!self)
            co_return result;
        readFeedAnswer(outcome, result);
    }

    // Stored before the signal, so a slot that reads lastResult() sees this result. During
    // checkForUpdates() the checking flag is still set at that point.
    m_lastResult = result;
    Q_EMIT checkFinished(result);
    co_return result;
}

void UpdaterController::readFeedAnswer(const HttpExchange::Outcome &outcome,
                                       UpdateCheckResult &result)
{
    // Only status 200 counts as an answer; a 204, for instance, becomes failed with the detail
    // "HTTP 204".
    if (!outcome.status || *outcome.status != 200) {
        result.kind = UpdateCheckResult::Kind::failed;
        result.detail = outcome.status ? QStringLiteral("HTTP %1").arg(*outcome.status)
                                       : HttpTransportError::from(outcome).userText();
        Log::warning(lcUpdater, QStringLiteral("update check failed: %1").arg(result.detail));
        return;
    }
    const std::optional<UpdateFeed> feed = UpdateFeed::parse(outcome.body);
    if (!feed) {
        result.kind = UpdateCheckResult::Kind::malformedFeed;
        Log::warning(lcUpdater, QStringLiteral("update check failed: the feed is not readable"));
        return;
    }
    result.latestVersion = feed->version.toString();
    // Compared number by number, so 1.10.0 is newer than 1.9.0, which a text comparison would get
    // wrong. A feed older than the running version ends as upToDate.
    if (feed->version > QVersionNumber::fromString(result.currentVersion)) {
        result.kind = UpdateCheckResult::Kind::updateAvailable;
        result.releasePage = feed->releasePage;
    } else {
        result.kind = UpdateCheckResult::Kind::upToDate;
    }
}

void UpdaterController::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}
