// The container started headless (offscreen platform, fresh XDG folders) against the session's
// real services: the settings it prepares, the files its launch task reads and writes, the
// keychain move of a legacy key, its observers and the closures it wires.

#include "AwaitTask.h"
#include "FakeNotificationServer.h"
#include "FakeProgram.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "TempHome.h"

#include "app/AppEnvironment.h"
#include "app/AppNotifications.h"
#include "app/SettingsRouter.h"
#include "app/windows/WindowCoordinator.h"
#include "core/dictation/RecordingController.h"
#include "core/selection/improve/SelectionImproveController.h"
#include "core/selection/read/SelectionReadController.h"
#include "core/selection/read/SelectionSpeechError.h"
#include "core/selection/translate/SelectionTranslateController.h"
#include "core/shell/DefaultsMigrator.h"
#include "core/stt/ParakeetModelStore.h"
#include "core/stt/STTPipeline.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIModelStore.h"
#include "core/text/SnippetEngine.h"
#include "hotkey/CountingBeeper.h"
#include "hotkey/DictationTriggerRouter.h"
#include "hotkey/ShortcutTitles.h"
#include "models/LaunchSettings.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "platform/engines/WhisperCppWhisperKitPackage.h"
#include "storage/SecretsStore.h"
#include "storage/SnippetStore.h"
#include "storage/TranscriptionStore.h"
#include "support/AppSupport.h"
#include "support/Localization.h"
#include "support/PrivateTemporaryFolder.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace {

QString snippetsPath()
{
    return AppSupport::fileURL(QStringLiteral("snippets.json"));
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// Pushes the file's time into the past, so a rewrite shows as a changed time.
bool ageFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)),
                                QFileDevice::FileModificationTime);
}

// A recording that a crashed run left behind: big and old enough to be recovered.
QString plantLeftoverRecording(const QString &name)
{
    const PrivateTemporaryFolder folder;
    if (!folder.ensure())
        return QString();
    const QString path = folder.filePath(name);
    if (!FileBytes::write(path, QByteArray(9000, 'a')))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                             QFileDevice::FileModificationTime))
        return QString();
    return path;
}

// The real Parakeet package, counting how often it loads its model.
class CountingParakeetPackage : public ParakeetPackage
{
public:
    explicit CountingParakeetPackage(std::shared_ptr<ParakeetPackage> package)
        : m_package(std::move(package))
    { }

    QCoro::Task<QString> downloadModels(ParakeetProgressHandler onProgress) override
    {
        return m_package->downloadModels(std::move(onProgress));
    }
    QCoro::Task<std::shared_ptr<Models>> loadModels(QString folder,
                                                    ParakeetProgressHandler onProgress) override
    {
        ++loads;
        return m_package->loadModels(std::move(folder), std::move(onProgress));
    }
    std::shared_ptr<ParakeetManager> createManager() override { return m_package->createManager(); }
    bool modelsExist() const override { return m_package->modelsExist(); }

    int loads = 0;

private:
    std::shared_ptr<ParakeetPackage> m_package;
};

// whisper.cpp's tool as the recogniser, chosen by a user of this version (an older version's
// choice of it would be migrated to Parakeet).
void chooseWhisperCLI(SettingsStore &settings, const QString &tool)
{
    settings.setValue(QStringLiteral("legacy_defaults_migrated"), true);
    settings.setValue(QStringLiteral("stt_provider"), QStringLiteral("whisper-cli"));
    settings.setValue(QStringLiteral("whisper_cli_path"), tool);
    settings.setValue(QStringLiteral("model_path"),
                      QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-tiny.bin"));
}

// One start of the application in a home of its own, with every model hub on a loopback server
// that has nothing (404). `before` plants files and settings first.
struct FreshStart
{
    explicit FreshStart(const std::function<void(SettingsStore &)> &before = {})
    {
        hub.start();
        settings = std::make_unique<SettingsStore>();
        if (before)
            before(*settings);
        parakeet = std::make_shared<CountingParakeetPackage>(
                std::make_shared<WhisperCppParakeetPackage>(
                        WhisperCppParakeetPackage::defaultModelsFolder(), hub.url()));
        AppEnvironment::Options options;
        options.notifications = &notifications;
        options.engine.speechEngines =
                SpeechEngines{parakeet,
                              std::make_shared<WhisperCppWhisperKitPackage>(
                                      WhisperCppWhisperKitPackage::defaultModelsFolder(),
                                      WhisperCLIModelDownloadClient(hub.url()))};
        options.engine.whisperModelBaseUrl = hub.url();
        environment = std::make_unique<AppEnvironment>(*settings, std::move(options));
    }

    // The background work of the launch uses the settings store, which ends with this start.
    ~FreshStart()
    {
        if (environment)
            settle();
    }

    void settle()
    {
        const bool settled = QTest::qWaitFor(
                [this] {
                    SpeechRuntime &speech = environment->speechRuntime();
                    return environment->isLaunchFinished()
                            && environment->isKeychainMigrationFinished()
                            && !speech.parakeetModelStore()->readiness().isWorking()
                            && !speech.whisperCLIModelStore()->isDownloading();
                },
                20000);
        if (!settled)
            qWarning("the launch's background work did not settle");
    }

    bool waitForLaunch()
    {
        return QTest::qWaitFor([this] { return environment->isLaunchFinished(); }, 20000);
    }

    TempHome home;
    LoopbackHttpServer hub;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<CountingParakeetPackage> parakeet;
    AppNotifications notifications;
    std::unique_ptr<AppEnvironment> environment;
};

// The shared test model of on-device Whisper and whisper.cpp where the stores look for the base
// model.
bool plantWhisperBaseModel()
{
    const QString models = AppSupport::baseDirectory() + QStringLiteral("/models");
    return QDir().mkpath(models)
            && QFile::copy(QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-tiny.bin"),
                           models + QStringLiteral("/ggml-base.bin"));
}

} // namespace

class TestAppEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { removeGroqKey(); }

    void theLaunchTaskLoadsTheSnippets_data();
    void theLaunchTaskLoadsTheSnippets();
    void settingsArePreparedBeforeAnyServiceReadsThem();
    void aLegacyGroqKeyMovesIntoTheKeychain();
    void aLeftoverRecordingIsRecoveredIntoTheHistory_data();
    void aLeftoverRecordingIsRecoveredIntoTheHistory();
    void aQuitOnAFullDiskKeepsTheHistoryAndSaysSo();
    void theWarmUpKeepsTheSelectedParakeetModelLoaded_data();
    void theWarmUpKeepsTheSelectedParakeetModelLoaded();
    void aStartWaitsForTheSelectedRecogniser();
    void readAloudWaitsWhileADictationRecords();
    void theObserversPresentTheFirstWindowOnce();
    void theWindowCoordinatorIsMadeOnFirstUse();
    void aSelectionShortcutShowsItsPanelAndRunsItsAssistant();
    void theViewsHaveWhatTheShortcutRecorderNeeds();

private:
    static void removeGroqKey()
    {
        awaitTask(SecretsStore::groq().remove(SecretsStore::apiKeyAccount()));
    }
};

void TestAppEnvironment::theLaunchTaskLoadsTheSnippets_data()
{
    QTest::addColumn<QString>("file"); // "none", "invalid" or "clean"

    QTest::newRow("no file: the defaults are written") << "none";
    QTest::newRow("invalid JSON: the file keeps its bytes") << "invalid";
    QTest::newRow("a clean file is not rewritten") << "clean";
}

void TestAppEnvironment::theLaunchTaskLoadsTheSnippets()
{
    QFETCH(QString, file);

    QByteArray planted;
    FreshStart start([&](SettingsStore &) {
        if (file == QLatin1String("invalid")) {
            planted = "[{\"id\": \"not json";
            QVERIFY(FileBytes::write(snippetsPath(), planted));
        } else if (file == QLatin1String("clean")) {
            SnippetList snippets = SnippetStore::defaultSnippets();
            snippets.append(Snippet{QUuid::createUuid(), QStringLiteral("xq"),
                                    QStringLiteral("Eigener Text")});
            QVERIFY(SnippetStore::save(snippets, snippetsPath()).isOk());
            QVERIFY(ageFile(snippetsPath()));
            planted = FileBytes::read(snippetsPath());
        }
    });
    const QDateTime plantedTime = modified(snippetsPath());

    // Empty until the launch task has run.
    QCOMPARE(start.environment->snippetEngine().expand(QStringLiteral("mfg")),
             QStringLiteral("mfg"));
    QVERIFY(start.waitForLaunch());
    QCOMPARE(start.environment->snippetEngine().expand(QStringLiteral("mfg")),
             QStringLiteral("Mit freundlichen Grüßen"));

    if (file == QLatin1String("none")) {
        const QByteArray written = FileBytes::read(snippetsPath());
        QCOMPARE(QJsonDocument::fromJson(written).array().size(),
                 SnippetStore::defaultSnippets().size());
    } else {
        QCOMPARE(FileBytes::read(snippetsPath()), planted);
        QCOMPARE(modified(snippetsPath()), plantedTime);
    }
    if (file == QLatin1String("clean"))
        QCOMPARE(start.environment->snippetEngine().expand(QStringLiteral("xq")),
                 QStringLiteral("Eigener Text"));
}

void TestAppEnvironment::settingsArePreparedBeforeAnyServiceReadsThem()
{
    FreshStart start([](SettingsStore &settings) {
        // A setting of an older version that the migrations turn into today's.
        settings.setValue(QStringLiteral("remove_filler_words"), true);
    });
    SettingsStore &settings = *start.settings;

    const QVariantMap registered = DefaultsMigrator::defaultsRegistrationMap(
            WhisperCLIModelResolver(), BundledToolPaths::application());
    QVERIFY(registered.size() > 80);
    for (auto entry = registered.cbegin(); entry != registered.cend(); ++entry) {
        if (!settings.hasStoredValue(entry.key()))
            QVERIFY2(settings.value(entry.key()) == entry.value(), qPrintable(entry.key()));
    }

    // Through the views the services were given.
    QCOMPARE(SpeechSettings(settings).sttProvider(), QStringLiteral("parakeet"));
    QCOMPARE(SpeechSettings(settings).whisperKitModel(), QStringLiteral("openai_whisper-base"));
    QCOMPARE(IntelligenceSettings(settings).store().string(
                     QStringLiteral("translate_provider_priority")),
             QStringLiteral("deepl,llm"));
    QCOMPARE(IntegrationSettings(settings).inboxEndpoint(),
             IntegrationSettings::defaultInboxEndpoint());
    QVERIFY(DictationSettings(settings).showIdlePill());
    QCOMPARE(start.environment->selectionTranslateController().targetLanguage(),
             QStringLiteral("de"));
    QCOMPARE(start.environment->selectionImproveController().improvementInstruction(),
             SelectionImproveController::builtInInstruction());
    QCOMPARE(start.environment->selectionReadController().configuration(),
             SelectionSettings(settings).speechConfiguration());

    for (const char *marker : {"llm_provider_selection_migrated", "legacy_defaults_migrated",
                               "cleanup_aggressiveness_migrated"})
        QVERIFY2(settings.hasStoredValue(QLatin1String(marker)), marker);
    QCOMPARE(settings.storedValue(QStringLiteral("cleanup_aggressiveness")).toString(),
             QStringLiteral("medium"));

    // One store behind every view: a change made through one is read by the others at once.
    settings.setValue(QStringLiteral("selection_translate_target_language"), QStringLiteral("fr"));
    QCOMPARE(start.environment->selectionTranslateController().targetLanguage(),
             QStringLiteral("fr"));
    settings.setValue(QStringLiteral("selection_improve_prompt"), QStringLiteral(" Kürzer. "));
    QCOMPARE(start.environment->selectionImproveController().improvementInstruction(),
             QStringLiteral("Kürzer."));
    // The assistants start idle.
    QCOMPARE(start.environment->selectionTranslateController().state(),
             SelectionTranslateState::idle());
    QCOMPARE(start.environment->selectionImproveController().state(), SelectionImproveState::idle());
    QCOMPARE(start.environment->selectionReadController().state(), SelectionReadState::idle());
    settings.setValue(QStringLiteral("selection_read_provider"), QStringLiteral("elevenlabs"));
    QCOMPARE(start.environment->selectionReadController().configuration().provider,
             SelectionSpeechProviderID::elevenLabs);
    QVERIFY(!start.environment->launchSettings().onboardingCompleted());
}

void TestAppEnvironment::aLegacyGroqKeyMovesIntoTheKeychain()
{
    removeGroqKey();
    FreshStart start([](SettingsStore &settings) {
        settings.setValue(QStringLiteral("groq_api_key"), QStringLiteral("  gsk_legacy_1234 "));
    });
    QVERIFY(QTest::qWaitFor([&] { return start.environment->isKeychainMigrationFinished(); },
                            20000));

    const auto stored = awaitTask(SecretsStore::groq().read(SecretsStore::apiKeyAccount()));
    QVERIFY(stored.succeeded());
    QCOMPARE(stored.value->value_or(QString()), QStringLiteral("gsk_legacy_1234"));
    QVERIFY(!start.settings->hasStoredValue(QStringLiteral("groq_api_key")));
    // Nothing of the key is left in the settings file.
    QVERIFY(!FileBytes::read(start.settings->filePath()).contains("gsk_legacy"));
}

void TestAppEnvironment::aLeftoverRecordingIsRecoveredIntoTheHistory_data()
{
    QTest::addColumn<bool>("recognised");

    QTest::newRow("recognised: in the history and removed") << true;
    QTest::newRow("recognition fails: kept for the next start") << false;
}

void TestAppEnvironment::aLeftoverRecordingIsRecoveredIntoTheHistory()
{
    QFETCH(bool, recognised);

    QString recording;
    std::unique_ptr<FakeProgram> whisper;
    FreshStart start([&](SettingsStore &settings) {
        recording = plantLeftoverRecording(QStringLiteral("vexlo-recording-1A2B.wav"));
        QVERIFY(!recording.isEmpty());
        // whisper.cpp's tool is the one recogniser that runs here with a real transcript.
        whisper = std::make_unique<FakeProgram>(QDir::homePath(), QStringLiteral("whisper-cli"));
        whisper->setStandardOutput(recognised ? "Hallo aus dem letzten Lauf\n" : "");
        whisper->setStandardError(recognised ? "" : "failed to read audio\n");
        whisper->setExitCode(recognised ? 0 : 1);
        QVERIFY(whisper->install());
        chooseWhisperCLI(settings, whisper->path());
        settings.setValue(QStringLiteral("language"), QStringLiteral("en"));
    });
    QVERIFY(start.waitForLaunch());
    QCOMPARE(whisper->runCount(), 1);

    TranscriptionStore &history = start.environment->transcriptionStore();
    if (!recognised) {
        QVERIFY(QFile::exists(recording));
        QVERIFY(history.entries().isEmpty());
        return;
    }
    QVERIFY(!QFile::exists(recording));
    QCOMPARE(history.entries().size(), 1);
    const TranscriptionEntry entry = history.entries().first();
    QCOMPARE(entry.text, QStringLiteral("[wiederhergestellt] Hallo aus dem letzten Lauf"));
    QCOMPARE(entry.rawText, std::optional<QString>(QStringLiteral("Hallo aus dem letzten Lauf")));
    QCOMPARE(entry.appName, std::optional<QString>(QStringLiteral("Recovery")));
    QCOMPARE(entry.language, QStringLiteral("en"));

    // The quit drain leaves the entry in the file.
    QVERIFY(start.environment->drainWriters(std::chrono::seconds(5)));
    const QByteArray file = FileBytes::read(AppSupport::fileURL(QStringLiteral("history.json")));
    QVERIFY(file.contains("[wiederhergestellt] Hallo aus dem letzten Lauf"));
}

// The disk is full at quit: the newest entry goes to the recovery file, the user is told once
// (through the desktop's notification service), and the next start has every entry.
void TestAppEnvironment::aQuitOnAFullDiskKeepsTheHistoryAndSaysSo()
{
    FakeNotificationServer notifications;
    QVERIFY(notifications.isRegistered());
    const auto entry = [](int number) {
        TranscriptionEntry made;
        made.id = QUuid::createUuid();
        made.text = QStringLiteral("Diktat %1").arg(number);
        made.timestamp = QDateTime::currentDateTimeUtc().addSecs(number);
        made.language = QStringLiteral("de");
        made.wordCount = 2;
        return made;
    };
    FreshStart start([&](SettingsStore &) {
        TranscriptionStore earlier(QList<TranscriptionEntry>(),
                                   [] { return QDateTime::currentDateTimeUtc(); });
        for (int number = 1; number <= 20; ++number)
            earlier.add(entry(number));
        QVERIFY(earlier.drainWrites(std::chrono::seconds(5)));
    });
    QVERIFY(start.waitForLaunch());
    start.settle();
    TranscriptionStore &history = start.environment->transcriptionStore();
    QCOMPARE(history.entries().size(), 20);

    LogCapture log;
    {
        FileSizeLimit full(2048); // the list no longer fits, one entry does
        QVERIFY(full.isActive());
        history.add(entry(21));
        QVERIFY(!start.environment->drainWriters(std::chrono::seconds(5)));
        start.environment->drainWriters(std::chrono::seconds(5)); // as the destructor does
    }
    QTRY_COMPARE(notifications.notifications().size(), 1);
    QCOMPARE(notifications.notifications().first(),
             qMakePair(L(QStringLiteral("history.notsaved.title")),
                       L(QStringLiteral("history.notsaved.kept"))));
    QCOMPARE(log.linesStartingWith(QStringLiteral("[Vexlo] history not saved at quit (")).size(), 1);
    start.environment.reset();
    QCOMPARE(notifications.notifications().size(), 1);

    TranscriptionStore next;
    QCOMPARE(next.entries().size(), 21);
    QCOMPARE(next.entries().first().text, QStringLiteral("Diktat 21"));
}

void TestAppEnvironment::theWarmUpKeepsTheSelectedParakeetModelLoaded_data()
{
    QTest::addColumn<bool>("leftoverRecording");

    QTest::newRow("first start") << false;
    // Recovery asks for Parakeet too, for the recording.
    QTest::newRow("first start after a crash") << true;
}

void TestAppEnvironment::theWarmUpKeepsTheSelectedParakeetModelLoaded()
{
    QFETCH(bool, leftoverRecording);

    // Parakeet is the default recogniser; its model comes from the hub while the on-device
    // Whisper cache is warmed with the base model on disk.
    FreshStart start([&](SettingsStore &) {
        QVERIFY(plantWhisperBaseModel());
        if (leftoverRecording)
            QVERIFY(!plantLeftoverRecording(QStringLiteral("vexlo-recording-1.wav")).isEmpty());
    });
    const QByteArray model = FileBytes::read(
            QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-parakeet-tdt.bin"));
    QVERIFY(!model.isEmpty());
    start.hub.setHandler([model](const LoopbackHttpServer::Request &request) {
        if (request.path.endsWith(WhisperCppParakeetPackage::sourceFileName().toUtf8()))
            return LoopbackHttpServer::Response::inPieces(model, 4096, 20);
        return LoopbackHttpServer::Response::text("not here", 404);
    });

    QVERIFY(start.waitForLaunch());
    ParakeetModelStore &store = *start.environment->speechRuntime().parakeetModelStore();
    QTRY_COMPARE_WITH_TIMEOUT(store.status().kind(), ModelReadinessStatus::Kind::ready, 20000);
    QCOMPARE(start.parakeet->loads, 1);
    QCOMPARE(start.hub.requestCount(), 1);

    // Still loaded after the on-device Whisper cache warm-up: preparing it again loads nothing.
    STTPipeline &pipeline = *start.environment->speechRuntime().pipeline();
    const auto prewarm = awaitTask(pipeline.prewarmParakeetIfNeeded({}));
    QVERIFY(prewarm.succeeded());
    QVERIFY(*prewarm.value);
    QCOMPARE(start.parakeet->loads, 1);
    QCOMPARE(pipeline.lastProvider(), std::optional(STTPipeline::Provider::parakeet));
}

void TestAppEnvironment::aStartWaitsForTheSelectedRecogniser()
{
    // Parakeet selected, its model not on disk; the hub refuses the launch's download and is slow
    // with the next one.
    FreshStart start([](SettingsStore &settings) {
        settings.setValue(QStringLiteral("show_idle_pill"), false);
    });
    std::atomic<int> parakeetRequests = 0;
    start.hub.setHandler([&](const LoopbackHttpServer::Request &request) {
        LoopbackHttpServer::Response refused = LoopbackHttpServer::Response::text("no", 404);
        if (request.path.endsWith(WhisperCppParakeetPackage::sourceFileName().toUtf8())
            && ++parakeetRequests > 1)
            refused.delayMs = 3000;
        return refused;
    });
    // Idle with the idle pill off, the pill stays hidden.
    FloatingPillPanel *pill = start.environment->floatingPill();
    QVERIFY(!pill->isShown());
    QCOMPARE(start.environment->recordingController().state(), RecordingState::idle());

    QVERIFY(start.waitForLaunch());
    ParakeetModelStore &store = *start.environment->speechRuntime().parakeetModelStore();
    QTRY_COMPARE_WITH_TIMEOUT(store.status().kind(), ModelReadinessStatus::Kind::failed, 10000);

    // Nothing running: the start is refused with the preparing text and the model is prepared.
    RecordingController &controller = start.environment->recordingController();
    const auto first = startTask(controller.startRecording(std::nullopt));
    QTRY_COMPARE(controller.errorMessage(), Lni(QStringLiteral("dictation.preparing_model")));
    QTRY_COMPARE(store.status().kind(), ModelReadinessStatus::Kind::downloading);
    QTRY_COMPARE(parakeetRequests.load(), 2);
    // Every state assignment asks the pill; an error shows it.
    QVERIFY(pill->isShown());

    // While the model is on its way, a start is refused with the store's own label.
    const QString downloading = store.readiness().label();
    QVERIFY(!downloading.isEmpty());
    QVERIFY(downloading != Lni(QStringLiteral("dictation.preparing_model")));
    const auto second = startTask(controller.toggleRecording(std::nullopt));
    QTRY_COMPARE(controller.errorMessage(), downloading);
    QCOMPARE(parakeetRequests.load(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 20000);
}

void TestAppEnvironment::readAloudWaitsWhileADictationRecords()
{
    std::unique_ptr<FakeProgram> whisper;
    FreshStart start([&](SettingsStore &settings) {
        whisper = std::make_unique<FakeProgram>(QDir::homePath(), QStringLiteral("whisper-cli"));
        QVERIFY(whisper->install());
        chooseWhisperCLI(settings, whisper->path());
    });
    QVERIFY(start.waitForLaunch());
    RecordingController &controller = start.environment->recordingController();
    SelectionReadController &reader = start.environment->selectionReadController();

    const auto started = startTask(controller.startRecording(std::nullopt));
    QTRY_VERIFY(started->done || controller.hasErrorMessage());
    QCOMPARE(controller.errorMessage(), QString());
    QCOMPARE(controller.state().kind(), RecordingState::Kind::recording);

    // The panel comes up, but playback does not start while the dictation runs.
    const auto read = awaitTask(start.environment->triggerRouter().handle(
            DictationTriggerRouter::Trigger::readSelection, DictationTriggerRouter::Phase::press));
    QVERIFY(read.succeeded());
    QVERIFY(start.environment->selectionReadPanel()->host().isPresented());
    QCOMPARE(reader.state(),
             SelectionReadState::error(SelectionSpeechError::recordingActive().userText()));

    // Once the dictation has ended (the silent microphone gives it nothing to deliver), the
    // selection is read: there is none here.
    const auto stopped = awaitTask(controller.stopRecording());
    QVERIFY(stopped.succeeded());
    QTRY_VERIFY_WITH_TIMEOUT(started->done, 20000);
    QTRY_VERIFY(controller.state().kind() == RecordingState::Kind::idle
                || controller.state().kind() == RecordingState::Kind::error);
    QVERIFY(awaitTask(reader.readSelection()).succeeded());
    QCOMPARE(reader.state().kind(), SelectionReadState::Kind::error);
    QVERIFY(reader.state().message() != SelectionSpeechError::recordingActive().userText());
}

void TestAppEnvironment::theObserversPresentTheFirstWindowOnce()
{
    FreshStart start;
    QVERIFY(start.waitForLaunch());
    QVERIFY(!start.environment->hasWindowCoordinator());

    // Becoming active before the delayed open-dashboard post presents the first window: the
    // onboarding, since it has not been completed.
    start.notifications.postDidBecomeActive();
    QVERIFY(QTest::qWaitFor([&] { return start.environment->hasWindowCoordinator(); }, 5000));
    WindowCoordinator &coordinator = start.environment->windowCoordinator();
    QTRY_VERIFY(coordinator.onboardingWindow());
    QVERIFY(coordinator.launchJourney().hasPresentedInitialWindow());
    QVERIFY(!coordinator.dashboardWindow());

    // Once a first window was presented, becoming active only refreshes the permissions ...
    coordinator.onboardingWindow()->close();
    QTRY_VERIFY(!coordinator.onboardingWindow());
    start.notifications.postDidBecomeActive();
    QTest::qWait(200);
    QVERIFY(!coordinator.onboardingWindow());
    // ... while every open-dashboard notification asks the journey again.
    start.notifications.postOpenDashboard();
    QTRY_VERIFY(coordinator.onboardingWindow());

    // A notification posted after the container is gone reaches nobody.
    start.environment->drainWriters(std::chrono::seconds(5));
    start.settle();
    start.environment.reset();
    start.notifications.postOpenDashboard();
    start.notifications.postDidBecomeActive();
    QTest::qWait(100);
}

void TestAppEnvironment::theWindowCoordinatorIsMadeOnFirstUse()
{
    FreshStart start;
    QVERIFY(start.waitForLaunch());
    QVERIFY(!start.environment->hasWindowCoordinator());

    // The settings command leaves its request and opens the dashboard through the coordinator.
    start.environment->settingsRouter().requestSection(SettingsSection::general);
    QVERIFY(start.environment->hasWindowCoordinator());
    WindowCoordinator &coordinator = start.environment->windowCoordinator();
    QCOMPARE(&start.environment->windowCoordinator(), &coordinator);
    QVERIFY(coordinator.dashboardWindow());
    // The window took the request as it appeared and shows the section.
    QCOMPARE(start.environment->settingsRouter().pendingSection(), std::nullopt);
    auto *view = qobject_cast<QQuickView *>(coordinator.dashboardWindow());
    QVERIFY(view && view->rootObject());
    QVERIFY(view->rootObject()->property("settingsPresented").toBool());
    QCOMPARE(view->rootObject()->property("settingsSelection").toString(),
             QStringLiteral("general"));
}

void TestAppEnvironment::aSelectionShortcutShowsItsPanelAndRunsItsAssistant()
{
    FreshStart start;
    QVERIFY(start.waitForLaunch());
    // The panels' windows are ours alone (this test draws offscreen).
    const auto panel = [] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        const auto found = std::find_if(windows.begin(), windows.end(), [](QWindow *window) {
            return window->isVisible() && window->title() == QStringLiteral("Vexlo Panel");
        });
        return found == windows.end() ? nullptr : *found;
    };
    QVERIFY(!panel());

    // The whole way: a key press on the session's X server, the shortcut library, the router.
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("key"), QStringLiteral("alt+shift+r")})
            == 0);
    QTRY_VERIFY_WITH_TIMEOUT(panel(), 5000);
    QCOMPARE(panel()->size(), QSize(480, 196));
    QVERIFY(start.environment->selectionReadPanel()->host().isPresented());
    QVERIFY(!start.environment->selectionTranslationPanel()->host().isPresented());
    QVERIFY(!start.environment->selectionImprovePanel()->host().isPresented());
    // There is no selection here; the panel stays with the error.
    QTRY_COMPARE_WITH_TIMEOUT(start.environment->selectionReadController().state().kind(),
                              SelectionReadState::Kind::error, 10000);
    QVERIFY(start.environment->selectionReadPanel()->host().isPresented());
}

void TestAppEnvironment::theViewsHaveWhatTheShortcutRecorderNeeds()
{
    FreshStart start;
    QVERIFY(start.waitForLaunch());
    QQmlEngine engine;
    QQmlContext context(&engine);
    context.setContextProperties(start.environment->viewEnvironment());
    QQmlComponent component(&engine);
    component.setData("import Vexlo\nShortcutRecorderField { name: \"dictationPrimary\" }",
                      QUrl(QStringLiteral("qrc:/tests/Recorder.qml")));
    std::unique_ptr<QObject> field(component.create(&context));
    QVERIFY2(field, qPrintable(component.errorString()));
    QCOMPARE(field->property("text").toString(),
             start.environment->shortcutTitles().title(QStringLiteral("dictationPrimary")));

    // Without X11 the refusal only counts; Ctrl+C is one of the text fields' keys.
    auto *beeper = qobject_cast<CountingBeeper *>(&start.environment->beeper());
    QVERIFY(beeper);
    QVERIFY(QMetaObject::invokeMethod(field.get(), "clicked"));
    QVERIFY(field->property("recording").toBool());
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(field.get(), &copy);
    QCOMPARE(beeper->count(), 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(field.get(), &escape);
    QVERIFY(!field->property("recording").toBool());
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);
    QmlModule::registerTypes();
    TestAppEnvironment test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestAppEnvironment.moc"
