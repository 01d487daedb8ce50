#pragma once

#include "app/update/UpdateCheckResult.h"
#include "core/net/HttpExchange.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// Checks the update feed on request and shows what it found. It only informs: it never
// downloads, installs or runs anything, and holds no key.
//
// The updater is started only when the program runs from its installed location, so a run
// straight from a build tree never checks. The feed is a build setting (VEXLO_UPDATE_FEED_URL)
// without a default: a build that names none leaves updates to the system's package manager.
// The feed is fetched over https only (plain http is accepted for this machine alone, for local
// testing). Main thread only.
class UpdaterController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool started READ isStarted CONSTANT)
    Q_PROPERTY(bool checking READ isChecking NOTIFY checkingChanged)
public:
    using Presenter = std::function<void(const UpdateCheckResult &)>;

    static constexpr std::chrono::milliseconds timeout{15000};

    // The build's feed, the live install-location check, an own network session and the
    // standard dialog.
    explicit UpdaterController(QObject *parent = nullptr);
    // runsFromInstalledLocation is asked once, here. network nullptr: one of the controller's own.
    // presenter shows the result of checkForUpdates(); empty: nothing is shown.
    UpdaterController(std::optional<QUrl> feedUrl,
                      const std::function<bool()> &runsFromInstalledLocation,
                      QNetworkAccessManager *network, Presenter presenter,
                      QObject *parent = nullptr);
    ~UpdaterController() override;

    // None when the build names no feed.
    static std::optional<QUrl> defaultFeedUrl();

    bool isStarted() const { return m_started; }
    bool isChecking() const { return m_checking; }
    const std::optional<UpdateCheckResult> &lastResult() const { return m_lastResult; }

    // The user's "check for updates": checks and presents the result. Ignored while a check of
    // this kind is running, so repeated clicks give one answer.
    Q_INVOKABLE void checkForUpdates();
    // One check, without presenting it.
    QCoro::Task<UpdateCheckResult> check();

Q_SIGNALS:
    void checkingChanged();
    void checkFinished(const UpdateCheckResult &result);

private:
    QCoro::Task<> checkAndPresent();
    void setChecking(bool checking);
    static void readFeedAnswer(const HttpExchange::Outcome &outcome, UpdateCheckResult &result);

    std::optional<QUrl> m_feedUrl;
    bool m_started;
    QNetworkAccessManager *m_network;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    Presenter m_presenter;
    bool m_checking = false;
    std::optional<UpdateCheckResult> m_lastResult;
};
