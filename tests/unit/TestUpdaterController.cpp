/*
 * Runs update checks against a local HTTP server and compares the kind of outcome, the texts shown
 * and the number of requests made. The controller is given a feed address, a function that tells
 * whether the program is installed, and a callback for results. Most tests await check() directly,
 * while the last one goes through checkForUpdates(), the path of a user's click, which answers
 * through the callback. Checks that must stop early are recognised by a request count of zero or,
 * where no server is involved, by how quickly they return.
 */
#include "AwaitTask.h"
#include "BuildConfig.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "app/update/InstallLocation.h"
#include "app/update/UpdaterController.h"
#include "core/shell/AppVersion.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QVersionNumber>

namespace {

using Kind = UpdateCheckResult::Kind;

// The running version with its last part raised by one ("1.0.0" gives "1.0.1").
QString nextVersion()
{
    // The running version must parse to at least one number, since last() may not be called on an
    // empty list. The parts are numbers and not digits, so "1.9" gives "1.10".
    QList<int> segments = QVersionNumber::fromString(AppVersion::marketing()).segments();
    segments.last() += 1;
    return QVersionNumber(segments).toString();
}

// The JSON is joined without escaping, so neither argument may contain a quote or a backslash. The
// default page is the address that feeds() expects back for an available update.
QByteArray feed(const QString &version, const QString &page = "https://example.org/releases/x")
{
    return "{\"version\":\"" + version.toUtf8() + "\",\"releasePage\":\"" + page.toUtf8() + "\"}";
}

// Passed where the controller asks whether it is installed. The tests run from the build tree,
// where the real answer would stop the check before the feed is looked at.
bool installed()
{
    return true;
}

} // namespace

class TestUpdaterController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The texts compared below are English, so the language is set before the first test runs.
        SettingsStore::standard().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
    }

    void notStartedFromTheBuildTree()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // A precondition of the test: if the binary ran from somewhere else, the next line would
        // say nothing about the build tree.
        QVERIFY(QCoreApplication::applicationFilePath().startsWith(
                QStringLiteral(VEXLO_BUILD_TREE "/")));
        QVERIFY(!InstallLocation::runsFromInstalledLocation());

        // This is the one test that passes the real location function instead of installed(). The
        // server has no response queued, and the count of zero below shows that check() ends
        // without contacting it.
        UpdaterController updater(server.url(QStringLiteral("/feed.json")),
                                  InstallLocation::runsFromInstalledLocation, nullptr, {});
        QVERIFY(!updater.isStarted());
        const auto outcome = awaitTask(updater.check());
        QCOMPARE(outcome.value->kind, Kind::notStarted);
        QCOMPARE(server.requestCount(), 0);
    }

    void installLocation_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<bool>("installed");

        QTest::newRow("install folder") << QStringLiteral(VEXLO_INSTALL_BINDIR "/vexlo") << true;
        // Leaves the folder and comes back into it, so it names the same file as the row above
        // when the folder's last part is "bin". The path has to be resolved, not taken as it is
        // written.
        QTest::newRow("through a dot segment")
                << QStringLiteral(VEXLO_INSTALL_BINDIR "/../bin/vexlo") << true;
        QTest::newRow("build tree") << QStringLiteral(VEXLO_BUILD_TREE "/bin/vexlo") << false;
        QTest::newRow("elsewhere") << QStringLiteral("/tmp/vexlo") << false;
        // An empty path counts as not installed, so a program that cannot tell its own path does
        // not check for updates.
        QTest::newRow("no path") << QString() << false;
    }

    void installLocation()
    {
        QFETCH(QString, executable);
        QFETCH(bool, installed);
        // The rows that expect true need the install folder on disk. Those that expect false run
        // on every machine.
        if (installed && !QFileInfo::exists(QStringLiteral(VEXLO_INSTALL_BINDIR)))
            QSKIP("the install folder does not exist on this machine");
        QCOMPARE(InstallLocation::isInstalled(executable), installed);
    }

    void feeds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("latestVersion");

        // The expected version is computed from the running one, so this row stays newer after a
        // version change.
        QTest::newRow("newer") << 200 << feed(nextVersion()) << int(Kind::updateAvailable)
                               << nextVersion();
        QTest::newRow("equal") << 200 << feed(AppVersion::marketing()) << int(Kind::upToDate)
                               << AppVersion::marketing();
        // The feed's version is reported even when it is lower than the running one; the kind
        // alone tells that there is nothing to install.
        QTest::newRow("older") << 200 << feed(QStringLiteral("0.0.1")) << int(Kind::upToDate)
                               << "0.0.1";
        // In this row and the malformed ones after it the latest version stays empty, even where
        // the feed names a usable one.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << int(Kind::malformedFeed) << "";
        QTest::newRow("an array") << 200 << QByteArray("[]") << int(Kind::malformedFeed) << "";
        QTest::newRow("version missing")
                << 200 << QByteArray("{\"releasePage\":\"https://example.org/r\"}")
                << int(Kind::malformedFeed) << "";
        // QVersionNumber::fromString reads "99.0-beta" as 99.0 and stops at the suffix. Without a
        // check for leftover text this row would come out as an available update.
        QTest::newRow("version with a suffix")
                << 200 << feed(QStringLiteral("99.0-beta")) << int(Kind::malformedFeed) << "";
        // A JSON number is not converted to text, although 99 would be a newer version.
        QTest::newRow("version a number")
                << 200 << QByteArray("{\"version\":99,\"releasePage\":\"https://example.org/r\"}")
                << int(Kind::malformedFeed) << "";
        // The page address is judged together with the version: a newer version with an http or
        // file address makes the whole feed malformed, so no update is offered.
        QTest::newRow("release page plain http")
                << 200 << feed(nextVersion(), QStringLiteral("http://example.org/r"))
                << int(Kind::malformedFeed) << "";
        QTest::newRow("release page a program")
                << 200 << feed(nextVersion(), QStringLiteral("file:///usr/bin/xterm"))
                << int(Kind::malformedFeed) << "";
        // The body is a valid feed with a newer version, so the failure comes from the status
        // alone.
        QTest::newRow("HTTP error") << 404 << feed(nextVersion()) << int(Kind::failed) << "";
    }

    void feeds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, latestVersion);
        LoopbackHttpServer server;
        QVERIFY(server.start());
        server.enqueue(LoopbackHttpServer::Response::json(body, status));
        UpdaterController updater(server.url(QStringLiteral("/vexlo/feed.json")), installed,
                                  nullptr, {});
        QVERIFY(updater.isStarted());
        // Connected before check() starts, so that a signal sent early would be counted too.
        QSignalSpy finished(&updater, &UpdaterController::checkFinished);

        const auto outcome = awaitTask(updater.check());

        QVERIFY(outcome.succeeded());
        const UpdateCheckResult result = *outcome.value;
        QCOMPARE(int(result.kind), kind);
        // The running version is filled in for failed and malformed answers as well, not just for
        // successful ones.
        QCOMPARE(result.currentVersion, AppVersion::marketing());
        QCOMPARE(result.latestVersion, latestVersion);
        // One signal and one request for each row: a failed or malformed answer is not retried.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests().constFirst().method, QByteArray("GET"));
        QCOMPARE(server.requests().constFirst().path, QByteArray("/vexlo/feed.json"));
        if (result.kind == Kind::updateAvailable) {
            QCOMPARE(result.releasePage, QUrl(QStringLiteral("https://example.org/releases/x")));
            QCOMPARE(result.text(),
                     QStringLiteral("Vexlo %1 is available. You have %2.")
                             .arg(latestVersion, AppVersion::marketing()));
        }
        if (result.kind == Kind::failed)
            QCOMPARE(result.text(), QStringLiteral("The update check failed: HTTP 404"));
    }

    void refusedBeforeAnyRequest_data()
    {
        // An optional keeps "no feed set" apart from "a feed that is refused"; the two give
        // different kinds and texts.
        QTest::addColumn<std::optional<QUrl>>("feedUrl");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");

        QTest::newRow("no feed") << std::optional<QUrl>() << int(Kind::notConfigured)
                                 << "Updates for Vexlo come from your system's package manager.";
        QTest::newRow("plain http")
                << std::optional(QUrl(QStringLiteral("http://updates.example.org/feed.json")))
                << int(Kind::insecureFeed)
                << "The update feed is not an https address, so it was not checked.";
        QTest::newRow("other scheme")
                << std::optional(QUrl(QStringLiteral("ftp://updates.example.org/feed.json")))
                << int(Kind::insecureFeed)
                << "The update feed is not an https address, so it was not checked.";
    }

    void refusedBeforeAnyRequest()
    {
        QFETCH(std::optional<QUrl>, feedUrl);
        QFETCH(int, kind);
        QFETCH(QString, text);
        LogCapture log;
        // The location question is answered with yes, so the refusal can come only from the feed
        // address.
        UpdaterController updater(feedUrl, installed, nullptr, {});

        const auto outcome = awaitTask(updater.check());

        QCOMPARE(int(outcome.value->kind), kind);
        QCOMPARE(outcome.value->text(), text);
        // No local server counts requests here, so the short time is the evidence. A lookup or
        // connection attempt to the example hosts could take longer.
        QVERIFY(outcome.seconds < 1.0); // nothing was fetched
        // A refused address is expected in the log in full. The row without a feed has no address
        // to name, so its log is not examined.
        if (kind == int(Kind::insecureFeed))
            QVERIFY(log.contains(QStringLiteral("[Vexlo.updater] refused an update feed that is "
                                                "not https: ")
                                 + feedUrl->toString()));
    }

    void repeatedClicksGiveOneAnswer()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        LoopbackHttpServer::Response slow =
                LoopbackHttpServer::Response::json(feed(AppVersion::marketing()));
        // The delay keeps the first check running while the second click arrives. With an instant
        // answer the two clicks could become two separate checks.
        slow.delayMs = 300;
        server.enqueue(slow);
        QList<UpdateCheckResult> shown;
        UpdaterController updater(
                server.url(QStringLiteral("/feed.json")), installed, nullptr,
                [&shown](const UpdateCheckResult &result) { shown.append(result); });
        QSignalSpy checking(&updater, &UpdaterController::checkingChanged);

        updater.checkForUpdates();
        // This click falls into the running check and starts nothing: one response is queued and
        // one request is expected.
        updater.checkForUpdates();
        QVERIFY(updater.isChecking());
        // Runs the event loop until the callback has been called, for at most ten seconds; the
        // answer cannot arrive without it.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);

        QVERIFY(!updater.isChecking());
        // Once when the check starts and once when it ends. The second click adds no change.
        QCOMPARE(checking.count(), 2);
        QCOMPARE(shown.constFirst().kind, Kind::upToDate);
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(updater.lastResult()->kind, Kind::upToDate);
    }
};

QTEST_GUILESS_MAIN(TestUpdaterController)
#include "TestUpdaterController.moc"
