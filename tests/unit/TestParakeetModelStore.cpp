/*
 * Drives a ParakeetModelStore through a real pipeline and backend, with only the package and the
 * other recognisers faked. It follows the status from the check of the files through downloading
 * or loading to ready or failed, and compares the texts shown for each state. prewarmIfNeeded()
 * sets the first status at once and does the work later on the event loop, so the tests use plain
 * comparisons for the first and QTRY macros for what follows. Holding the fake's downloads keeps
 * the states in between visible.
 */
#include "AwaitTask.h"
#include "FakeParakeetPackage.h"
#include "ScriptedSTTBackend.h"
#include "core/stt/ParakeetBackend.h"
#include "core/stt/ParakeetModelStore.h"
#include "core/stt/STTPipeline.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Lets a whole progress report be a data column; it has to stand at global scope.
Q_DECLARE_METATYPE(ParakeetProgress)

namespace {

// A store over a real pipeline and Parakeet backend, with the fake package beneath.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    std::shared_ptr<FakeParakeetPackage> package = std::make_shared<FakeParakeetPackage>();
    ScriptedSTTBackend::Journal journal = std::make_shared<QStringList>();
    std::shared_ptr<STTPipeline> pipeline = std::make_shared<STTPipeline>(
            SpeechSettings(settings), SpeechEngines(),
            STTPipeline::Backends{
                    std::make_shared<ParakeetBackend>(SpeechSettings(settings), package),
                    std::make_shared<ScriptedSTTBackend>(QStringLiteral("whisperkit"), journal),
                    std::make_shared<ScriptedSTTBackend>(QStringLiteral("cli"), journal),
                    std::make_shared<ScriptedSTTBackend>(QStringLiteral("groq"), journal)});

    // Each call builds a new store over the same pipeline and package, so a test can compare
    // stores created before and after a change. The check for files holds its own share of the
    // package, not a pointer to the fixture.
    std::unique_ptr<ParakeetModelStore> store()
    {
        return std::make_unique<ParakeetModelStore>(
                pipeline, SpeechSettings(settings),
                [package = package] { return package->modelsExist(); });
    }
};

using Kind = ModelReadinessStatus::Kind;

} // namespace

class TestParakeetModelStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new store takes its first status from the files, without a prewarm. The second store is
    // needed because the files changed after the first one was made.
    void newStoreFollowsTheFiles()
    {
        Fixture fixture;
        fixture.package->setModelsPresent(true);
        const ModelReadiness ready = fixture.store()->readiness();
        QCOMPARE(ready.status(), ModelReadinessStatus::ready());
        QCOMPARE(ready.label(), L(QStringLiteral("parakeet.status.ready")));
        QCOMPARE(ready.detail(), L(QStringLiteral("parakeet.detail.ready")));

        fixture.package->setModelsPresent(false);
        const auto store = fixture.store();
        QCOMPARE(store->readiness().status(), ModelReadinessStatus::notDownloaded());
        QVERIFY(store->readiness().needsDownload() && store->readiness().canStartDownload());
        QCOMPARE(store->modelReadiness(), store->readiness());
    }

    // With another recogniser chosen, prewarmIfNeeded() only looks at the files again. The store
    // is created before the model appears, so reaching ready shows that this second look took
    // place.
    void anotherRecogniserOnlyChecksTheFiles()
    {
        Fixture fixture;
        fixture.settings.setValue(QStringLiteral("stt_provider"), QStringLiteral("whisperkit"));
        const auto store = fixture.store();
        fixture.package->setModelsPresent(true);
        store->prewarmIfNeeded();
        QVERIFY(!store->isPrewarming());
        QCOMPARE(store->status(), ModelReadinessStatus::ready());
        // Gives a wrongly started prewarm time to reach the package; without the wait the count
        // would be 0 in either case.
        QTest::qWait(20);
        QCOMPARE(fixture.package->counts().downloads, 0);
    }

    // A missing provider and an unknown one are both treated like "parakeet", so each row expects
    // a real prewarm.
    void parakeetOrAnUnknownChoicePrewarms_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("missing") << QString();
        QTest::newRow("parakeet") << QStringLiteral("parakeet");
        QTest::newRow("unknown") << QStringLiteral("nonsense");
    }

    void parakeetOrAnUnknownChoicePrewarms()
    {
        QFETCH(QString, provider);
        Fixture fixture;
        if (!provider.isNull())
            fixture.settings.setValue(QStringLiteral("stt_provider"), provider);
        const auto store = fixture.store();
        // Held so that the prewarm is still running when the second call arrives below.
        fixture.package->holdDownloads();
        store->prewarmIfNeeded();
        // Not on disk: the first state is a download at 0.0 (present, not absent).
        QCOMPARE(store->status(),
                 ModelReadinessStatus::downloading(
                         0.0, L(QStringLiteral("parakeet.download.starting"))));
        QVERIFY(store->isPrewarming());
        store->prewarmIfNeeded(); // a second call while it runs does nothing
        // The package is reached only once the event loop runs, so the count has to be waited for,
        // while the status above was set by the call itself.
        QTRY_COMPARE(fixture.package->counts().downloads, 1);

        fixture.package->releaseDownloads();
        QTRY_COMPARE(store->status(), ModelReadinessStatus::ready());
        QVERIFY(!store->isPrewarming());
        // Still 1 after the release: the second call neither started a download of its own nor
        // queued one for later.
        QCOMPARE(fixture.package->counts().downloads, 1);
        store->prewarmIfNeeded(); // ready: nothing to do
        QVERIFY(!store->isPrewarming());
    }

    // Ready stores do nothing on prewarm, so loading can only be shown from another state. The
    // second half gets there through a failed download, after which the files appear.
    void modelOnDiskShowsLoading()
    {
        Fixture fixture;
        fixture.package->setModelsPresent(true);
        const auto store = fixture.store();
        QCOMPARE(store->status(), ModelReadinessStatus::ready());
        store->prewarmIfNeeded(); // ready already: nothing happens
        QVERIFY(!store->isPrewarming());

        // After a failed load with the files on disk, the next prewarm only loads.
        fixture.package->setModelsPresent(false);
        fixture.package->setDownloadFailure(QStringLiteral("kaputt"));
        // Created while the files are absent, so it starts as not downloaded and its prewarm
        // really runs.
        const auto failing = fixture.store();
        failing->prewarmIfNeeded();
        QTRY_COMPARE(failing->status().kind(), Kind::failed);
        fixture.package->setModelsPresent(true);
        fixture.package->setDownloadFailure(QString());
        failing->prewarmIfNeeded();
        // Compared without running the event loop, before the load can finish. The files are on
        // disk now, so the status is loading instead of a download at 0.0.
        QCOMPARE(failing->status(), ModelReadinessStatus::loading());
        QCOMPARE(failing->readiness().label(), L(QStringLiteral("parakeet.status.loading")));
        QTRY_COMPARE(failing->status(), ModelReadinessStatus::ready());
    }

    // The message depends on the phase, and for downloads also on the total: 0 of 0 gives the
    // starting text, while 1 of 2 gives the text with both counts. The fraction is passed on
    // unchanged in each row.
    void progressEventsBecomeTexts_data()
    {
        QTest::addColumn<ParakeetProgress>("report");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("fraction");
        QTest::newRow("listing")
                << ParakeetProgress{ParakeetProgress::Phase::listing, 0.05, 0, 0, {}}
                << L(QStringLiteral("parakeet.download.listing")) << 0.05;
        QTest::newRow("downloading without total")
                << ParakeetProgress{ParakeetProgress::Phase::downloading, 0.3, 0, 0, {}}
                << L(QStringLiteral("parakeet.download.starting")) << 0.3;
        QTest::newRow("downloading files")
                << ParakeetProgress{ParakeetProgress::Phase::downloading, 0.5, 1, 2, {}}
                << L(QStringLiteral("parakeet.download.files"), 1, 2) << 0.5;
        QTest::newRow("compiling")
                << ParakeetProgress{ParakeetProgress::Phase::compiling, 0.9, 0, 0,
                                    QStringLiteral("parakeet-tdt-0.6b-v3-q8_0")}
                << L(QStringLiteral("parakeet.download.compiling"),
                     QStringLiteral("parakeet-tdt-0.6b-v3-q8_0"))
                << 0.9;
    }

    void progressEventsBecomeTexts()
    {
        QFETCH(ParakeetProgress, report);
        QFETCH(QString, message);
        QFETCH(double, fraction);
        Fixture fixture;
        const auto store = fixture.store();
        fixture.package->setReports({report}, {});
        // The hold keeps the prewarm at the reported state. Otherwise ready could replace it
        // before the comparison sees it.
        fixture.package->holdDownloads();
        store->prewarmIfNeeded();
        const ModelReadinessStatus expected = ModelReadinessStatus::downloading(fraction, message);
        QTRY_COMPARE(store->status(), expected);
        // While downloading, the label is the progress message itself and the detail is a fixed
        // text.
        QCOMPARE(store->readiness().label(), message);
        QCOMPARE(store->readiness().detail(), L(QStringLiteral("parakeet.detail.downloading")));
        QCOMPARE(store->readiness().progress(), std::optional(fraction));
        fixture.package->releaseDownloads();
        QTRY_COMPARE(store->status(), ModelReadinessStatus::ready());
    }

    // The recogniser may still call its handler after the prewarm has ended. Such a report must
    // not turn a ready store back into a downloading one.
    void lateEventAfterTheEndChangesNothing()
    {
        Fixture fixture;
        const auto store = fixture.store();
        store->prewarmIfNeeded();
        QTRY_COMPARE(store->status(), ModelReadinessStatus::ready());
        // Taken from the fake after the prewarm is done, so calling it below stands for a report
        // that arrives too late.
        const ParakeetProgressHandler handler = fixture.package->lastHandler();
        QVERIFY(handler);

        // As from the recogniser's thread, after the prewarm has ended.
        QSignalSpy changes(store.get(), &ParakeetModelStore::statusChanged);
        QThread *late = QThread::create([handler] {
            handler({ParakeetProgress::Phase::downloading, 0.99, 1, 1, {}});
        });
        late->start();
        QVERIFY(late->wait(5000));
        delete late;
        // The thread has ended, but its report may still be queued for this thread. Waiting lets
        // it be delivered before the status is compared.
        QTest::qWait(50);
        QCOMPARE(store->status(), ModelReadinessStatus::ready());
        QCOMPARE(changes.count(), 0);
    }

    // The detail shows the package's own error text, while the label is a localized one. A failed
    // store is not stuck: it offers the download again, and the next prewarm starts a new attempt.
    void failedPrewarmShowsTheErrorAndRetries()
    {
        Fixture fixture;
        const auto store = fixture.store();
        fixture.package->setDownloadFailure(QStringLiteral("Keine Verbindung zum Modell-Server"));
        store->prewarmIfNeeded();
        QTRY_COMPARE(store->status().kind(), Kind::failed);
        QCOMPARE(store->readiness().label(), L(QStringLiteral("parakeet.status.failed")));
        QCOMPARE(store->readiness().detail(), QStringLiteral("Keine Verbindung zum Modell-Server"));
        QVERIFY(store->readiness().canStartDownload());
        QVERIFY(!store->isPrewarming());

        fixture.package->setDownloadFailure(QString());
        store->prewarmIfNeeded();
        QTRY_COMPARE(store->status(), ModelReadinessStatus::ready());
        // One failed download and one successful one.
        QCOMPARE(fixture.package->counts().downloads, 2);
    }

    // The choice is checked again when the prewarm runs, not only when it is requested. A refusal
    // is no failure to show: the store returns to what the files say.
    void prewarmRefusedByTheSelectionFallsBackToTheFiles()
    {
        Fixture fixture;
        const auto store = fixture.store();
        store->prewarmIfNeeded();
        // Chosen otherwise before the prewarm runs: the pipeline refuses it.
        fixture.settings.setValue(QStringLiteral("stt_provider"), QStringLiteral("groq-whisper"));
        // Runs the event loop, and with it the prewarm, which meets the changed setting only now.
        QTRY_VERIFY(!store->isPrewarming());
        QCOMPARE(store->status(), ModelReadinessStatus::notDownloaded());
        QCOMPARE(fixture.package->counts().downloads, 0);
    }
};

// Queued work and the QTRY macros need an event loop but no GUI.
QTEST_GUILESS_MAIN(TestParakeetModelStore)
#include "TestParakeetModelStore.moc"
