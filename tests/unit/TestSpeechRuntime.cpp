/*
 * Checks the object that joins the speech providers' model stores, their shared pipeline and the
 * choice of provider in the settings. A fixture builds it from fake engine packages, a temporary
 * settings file, a local HTTP server and a switchable key check, so nothing is fetched from
 * outside. The tests change the setting or call prepare(), let the event loop run, then read the
 * stores' readiness and the counters of the fakes. Downloads and readiness changes may finish
 * later than the call that started them, which is why many checks poll.
 */
#include "AwaitTask.h"
#include "FakeParakeetPackage.h"
#include "FakeWhisperKitPackage.h"
#include "LoopbackHttpServer.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Has to outlive the runtime it builds, as the key check given to the runtime reads this object.
// Tests therefore declare the fixture first, so it is destroyed last.
struct Fixture
{
    // Comes before the settings, whose path is taken from it; in the reverse order of destruction
    // the folder is then removed last.
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    LoopbackHttpServer hub;
    std::shared_ptr<FakeParakeetPackage> parakeet = std::make_shared<FakeParakeetPackage>();
    std::shared_ptr<FakeWhisperKitPackage> whisperKit = std::make_shared<FakeWhisperKitPackage>();
    // Read anew at each key check, so a test can change it while the runtime is in use.
    bool groqKeyStored = false;

    QString modelsFolder() const { return directory.filePath(QStringLiteral("models")); }

    std::unique_ptr<SpeechRuntime> runtime()
    {
        // The server is started before its address is asked for and built into the download
        // client.
        hub.start();
        const WhisperCLIModelResolver resolver(modelsFolder(), {}, {}, {});
        auto cliStore = std::make_unique<WhisperCLIModelStore>(
                settings, resolver,
                WhisperCLIModelStore::clientDownload(
                        WhisperCLIModelDownloadClient(hub.url(QStringLiteral("/resolve/main/")))));
        SpeechRuntime::Parts parts;
        parts.groqSTTReadinessStore = std::make_unique<GroqSTTReadinessStore>(
                [this]() -> QCoro::Task<bool> { co_return groqKeyStored; });
        return std::make_unique<SpeechRuntime>(SpeechSettings(settings), std::move(cliStore),
                                               SpeechEngines{parakeet, whisperKit},
                                               std::move(parts));
    }

    // A null provider removes the key, which is the state before any choice was made. An unknown
    // name is a different case and is stored as given.
    void select(const QString &provider)
    {
        if (provider.isNull())
            settings.remove(QStringLiteral("stt_provider"));
        else
            settings.setValue(QStringLiteral("stt_provider"), provider);
    }
};

} // namespace

class TestSpeechRuntime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onDeviceStoresShareTheRuntimesPipeline()
    {
        Fixture fixture;
        const auto runtime = fixture.runtime();
        QCOMPARE(runtime->parakeetModelStore()->status(), ModelReadinessStatus::notDownloaded());
        QVERIFY(!runtime->pipeline()->lastProvider()); // nothing is loaded when it is built

        // Each store prewarms through the runtime's one pipeline, whose last provider follows.
        fixture.select(QStringLiteral("whisperkit"));
        QVERIFY(awaitTask(runtime->prepare(STTProvider::whisperKit)).succeeded());
        // The store may take up the new status only after prepare() has finished, so it is polled.
        QTRY_COMPARE(runtime->whisperKitModelStore()->status(), ModelReadinessStatus::ready());
        QCOMPARE(runtime->pipeline()->lastProvider(), std::optional(STTProvider::whisperKit));
        // The list has exactly one entry, so prewarming created the model once and no other model
        // beside it.
        QCOMPARE(fixture.whisperKit->createdModels(),
                 QStringList{QStringLiteral("openai_whisper-base")});

        fixture.select(QStringLiteral("parakeet"));
        QVERIFY(awaitTask(runtime->prepare(STTProvider::parakeet)).succeeded());
        QTRY_COMPARE(runtime->parakeetModelStore()->status(), ModelReadinessStatus::ready());
        QCOMPARE(runtime->pipeline()->lastProvider(), std::optional(STTProvider::parakeet));
        QCOMPARE(fixture.parakeet->counts().downloads, 1);

        // The Parakeet store's own check asks the engine.
        Fixture installed;
        // Set before the runtime is built. Ready is then reported without prepare() or a download.
        installed.parakeet->setModelsPresent(true);
        QCOMPARE(installed.runtime()->parakeetModelStore()->status(), ModelReadinessStatus::ready());
    }

    void selectedReadinessFollowsTheChoice_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("store");
        QTest::newRow("missing") << QString() << QStringLiteral("parakeet");
        QTest::newRow("parakeet") << QStringLiteral("parakeet") << QStringLiteral("parakeet");
        // A name that matches no provider is treated like a missing one and leads to Parakeet.
        QTest::newRow("unknown") << QStringLiteral("wav2vec") << QStringLiteral("parakeet");
        QTest::newRow("whisperkit") << QStringLiteral("whisperkit") << QStringLiteral("whisperkit");
        QTest::newRow("whisper-cli") << QStringLiteral("whisper-cli") << QStringLiteral("cli");
        QTest::newRow("groq") << QStringLiteral("groq-whisper") << QStringLiteral("groq");
    }

    void selectedReadinessFollowsTheChoice()
    {
        QFETCH(QString, provider);
        QFETCH(QString, store);
        Fixture fixture;
        const auto runtime = fixture.runtime();
        QSignalSpy changes(runtime.get(), &SpeechRuntime::selectedReadinessChanged);
        fixture.select(provider);
        // Removing a key that was never set changes nothing, so no signal is demanded for the
        // missing choice.
        if (!provider.isNull())
            QVERIFY(!changes.isEmpty()); // views showing it re-read it

        const QHash<QString, ModelReadiness> readiness = {
                {QStringLiteral("parakeet"), runtime->parakeetModelStore()->readiness()},
                {QStringLiteral("whisperkit"), runtime->whisperKitModelStore()->modelReadiness()},
                {QStringLiteral("cli"), runtime->whisperCLIModelStore()->modelReadiness()},
                {QStringLiteral("groq"), runtime->groqSTTReadinessStore()->modelReadiness()},
        };
        // The other stores must report something different from the expected one. With equal
        // values the last comparison would also pass if the runtime had asked the wrong store.
        for (auto other = readiness.begin(); other != readiness.end(); ++other) {
            if (other.key() != store)
                QVERIFY2(!(other.value() == readiness.value(store)), qPrintable(other.key()));
        }
        QCOMPARE(runtime->selectedReadiness(), readiness.value(store));
    }

    void preparingTheCloudRechecksItsKey()
    {
        Fixture fixture;
        fixture.select(QStringLiteral("groq-whisper"));
        const auto runtime = fixture.runtime();
        // Waits until the store reports no key, so that the later change to ready is the work of
        // prepare().
        QTRY_VERIFY(!runtime->groqSTTReadinessStore()->hasKey());
        fixture.groqKeyStored = true; // stored after launch
        QVERIFY(awaitTask(runtime->prepare(STTProvider::groqWhisper)).succeeded());
        QVERIFY(runtime->selectedReadiness().isReady());

        QSignalSpy changes(runtime->groqSTTReadinessStore(),
                           &GroqSTTReadinessStore::modelReadinessChanged);
        QVERIFY(awaitTask(runtime->prepare(STTProvider::groqWhisper)).succeeded());
        // The second check finds the same key, and an unchanged state is not announced.
        QCOMPARE(changes.count(), 0);
        // Parakeet, the cloud's fallback, is only checked, not loaded.
        QTest::qWait(20);
        // The short wait gives a download that should not happen the time to start and be counted.
        QCOMPARE(fixture.parakeet->counts().downloads, 0);
    }

    void whisperCLIFallbackModelIsFetchedOnlyWhenMissing()
    {
        Fixture fixture;
        fixture.hub.setHandler([](const LoopbackHttpServer::Request &) {
            // Sending the body in pieces keeps the transfer running while the next lines check it;
            // an instant answer could be complete before they run.
            return LoopbackHttpServer::Response::inPieces(QByteArray(64 * 1024, 'm'), 1024, 50);
        });
        const auto runtime = fixture.runtime();
        // prepare() succeeds while the model is still on its way, so it starts the download
        // without waiting for its end.
        QVERIFY(awaitTask(runtime->prepare(STTProvider::whisperCLI)).succeeded());
        QVERIFY(runtime->whisperCLIModelStore()->isDownloading());
        runtime->prepareWhisperCLIFallbackModel(); // one runs: no second
        QTRY_VERIFY_WITH_TIMEOUT(!runtime->whisperCLIModelStore()->isDownloading(), 20000);
        // Counted only after the download has ended, when a second request would have shown up as
        // well.
        QCOMPARE(fixture.hub.requestCount(), 1);
        QVERIFY(QFile::exists(
                QDir(fixture.modelsFolder()).filePath(QStringLiteral("ggml-base.bin"))));

        runtime->prepareWhisperCLIFallbackModel(); // present now: none at all
        QVERIFY(!runtime->whisperCLIModelStore()->isDownloading());
        QCOMPARE(fixture.hub.requestCount(), 1);
    }

    void failedWhisperCLIDownloadIsTriedAgain()
    {
        Fixture fixture;
        fixture.hub.setHandler([](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::Response::text("gone", 404);
        });
        const auto runtime = fixture.runtime();
        runtime->prepareWhisperCLIFallbackModel();
        QTRY_VERIFY(!runtime->whisperCLIModelStore()->isDownloading());
        // The failure has to be recorded before the second call, which shows that a failed state
        // does not block a new attempt, as a running download or a present file does.
        QVERIFY(runtime->whisperCLIModelStore()->modelReadiness().failed());
        runtime->prepareWhisperCLIFallbackModel();
        QTRY_COMPARE(fixture.hub.requestCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSpeechRuntime)
#include "TestSpeechRuntime.moc"
