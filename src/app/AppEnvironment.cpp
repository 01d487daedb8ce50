#include "app/AppEnvironment.h"

#include "app/AppNotifications.h"
#include "app/ApplicationChoices.h"
#include "app/LoginItemSwitch.h"
#include "app/PillPresentation.h"
#include "app/SettingsRouter.h"
#include "app/SileroModelDownload.h"
#include "app/windows/WindowCoordinator.h"
#include "core/diagnostics/ZivozaDiagnostics.h"
#include "core/dictation/CrashRecoveryService.h"
#include "core/dictation/RecordingController.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/net/InboxClient.h"
#include "core/net/ModelDownloadClient.h"
#include "core/selection/SelectionCaptureService.h"
#include "core/selection/improve/SelectionImproveController.h"
#include "core/selection/read/ElevenLabsSpeechProvider.h"
#include "core/selection/read/SelectionReadController.h"
#include "core/selection/read/SelectionSpeechService.h"
#include "core/selection/read/SystemSpeechProvider.h"
#include "core/selection/translate/SelectionTranslateController.h"
#include "core/stt/GroqSTTReadinessStore.h"
#include "core/stt/ParakeetModelStore.h"
#include "core/stt/STTPipeline.h"
#include "core/stt/SpeechRuntime.h"
#include "core/text/DictionaryStore.h"
#include "core/text/SnippetEngine.h"
#include "core/translation/TranslateService.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/DictationTriggerRouter.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/HotkeyModule.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/MainThreadTask.h"
#include "hotkey/MouseFlowMonitor.h"
#include "hotkey/ShortcutTitles.h"
#include "models/DictationStyle.h"
#include "models/LaunchSettings.h"
#include "permissions/PermissionAcquisition.h"
#include "platform/audio/AudioInputDeviceProvider.h"
#include "platform/audio/PulseAudioClipPlayer.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/FreedesktopNotifier.h"
#include "platform/desktop/XdgApplicationCatalog.h"
#include "platform/desktop/XdgAutostartEntry.h"
#include "platform/icu/IcuLanguageNames.h"
#include "platform/icu/IcuWeekRules.h"
#include "platform/language/SelectionLanguageDetector.h"
#include "platform/speech/QtSpeechSynthesizer.h"
#include "platform/x11/XInputMouseMonitor.h"
#include "platform/x11/XcbBeeper.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "storage/PowerModeStore.h"
#include "storage/ScratchpadStore.h"
#include "storage/SecretsStore.h"
#include "storage/SnippetStore.h"
#include "storage/TranscriptionStore.h"
#include "support/AppSupport.h"
#include "support/Localization.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QThread>
#include <QThreadPool>

namespace {

Q_LOGGING_CATEGORY(lcApp, "Vexlo.app")

// How long a quit waits for the writers, all of them together.
constexpr std::chrono::seconds quitDrainTimeout{3};

// Read aloud never starts while a dictation is under way.
bool allowsPlayback(const RecordingState &state)
{
    return !state.isUnderWay();
}

} // namespace

AppEnvironment::AppEnvironment() : AppEnvironment(SettingsStore::standard(), Options()) { }

AppEnvironment::AppEnvironment(SettingsStore &settings, Options options)
    : m_settings(settings), m_speechSettings(settings), m_dictationSettings(settings),
      m_selectionSettings(settings), m_notifier(std::move(options.notifier))
{
    if (!m_notifier)
        m_notifier = std::make_shared<FreedesktopNotifier>();
    Q_ASSERT(QCoreApplication::instance()
             && QThread::currentThread() == QCoreApplication::instance()->thread());

    // Week numbers and the weeks of the statistics follow the region's rules.
    IcuWeekRules::installForSystemLocale();

    // The permission model and the empty snippet engine first, then the defaults and
    // migrations, then everything that reads settings, in the order of the dictation engine.
    m_engine = std::make_shared<EngineHarness>(m_settings, std::move(options.engine));
    m_settingsRouter = std::make_unique<SettingsRouter>();
    startKeychainMigration();
    m_launchSettings = std::make_unique<LaunchSettings>(m_settings);
    m_recordingPill = LiveRecordingPill::following(recordingController());
    m_loginItem =
            std::make_unique<LoginItemSwitch>(std::make_shared<XdgAutostartEntry>(), m_settings);
    m_applicationChoices =
            std::make_unique<ApplicationChoices>(std::make_shared<XdgApplicationCatalog>());
    m_sileroModel = SileroModelDownload::standard();

    buildSelectionAssistants(options.elevenLabsBaseURL);
    buildPanels();
    buildTriggers();

    startLaunchTask();
    installObservers(options.notifications ? *options.notifications : AppNotifications::standard());
    m_settingsRouter->setOpenWindow([self = QPointer<AppEnvironment>(this)] {
        if (self)
            self->windowCoordinator().openDashboard();
    });

    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { drainWriters(quitDrainTimeout); });
}

AppEnvironment::~AppEnvironment()
{
    // Their views read the engine and the controllers, which may go first.
    delete m_floatingPill;
    delete m_selectionTranslationPanel;
    delete m_selectionImprovePanel;
    delete m_selectionReadPanel;
    drainWriters(quitDrainTimeout);
}

// A Groq key that older versions kept as plain text moves into the keychain. The keychain
// answers asynchronously; the plain text stays where it is until the keychain holds the key.
void AppEnvironment::startKeychainMigration()
{
    MainThreadTask::start([self = QPointer<AppEnvironment>(this)]() -> QCoro::Task<> {
        if (!self)
            co_return;
        const std::shared_ptr<EngineHarness> engine = self->m_engine;
        co_await SecretsStore::groq().migrateGroqAPIKeyFromUserDefaults(self->m_settings);
        // The cloud recogniser's first key check may have run before the key was moved.
        co_await engine->speechRuntime().groqSTTReadinessStore()->refresh();
        if (!self)
            co_return;
        self->m_keychainMigrationFinished = true;
        Q_EMIT self->keychainMigrationFinished();
    });
}

void AppEnvironment::buildSelectionAssistants(const std::optional<QUrl> &elevenLabsBaseURL)
{
    SettingsStore *store = &m_settings;
    m_selectionCaptureService = std::make_unique<SelectionCaptureService>(m_engine->textInjector());
    m_selectionLanguageDetector = std::make_unique<SelectionLanguageDetector>();
    m_selectionTranslateController = std::make_unique<SelectionTranslateController>(
            *m_selectionCaptureService, *m_selectionLanguageDetector, translateService(),
            m_engine->languageNames(),
            [store] {
                return store->string(QStringLiteral("selection_translate_target_language"),
                                     QStringLiteral("de"));
            },
            [](const QString &text) {
                Clipboard::writePlainText(text, QGuiApplication::clipboard());
            });
    m_selectionImproveController = std::make_unique<SelectionImproveController>(
            *m_selectionCaptureService, postProcessor(), m_engine->textInjector(),
            [store] { return store->string(QStringLiteral("selection_improve_prompt")); });
    // After the recording controller, which the playback gate holds weakly.
    m_speechSynthesizer = std::make_unique<QtSpeechSynthesizer>();
    m_systemSpeechProvider = std::make_unique<SystemSpeechProvider>(*m_speechSynthesizer);
    m_elevenLabsSpeechProvider = std::make_unique<ElevenLabsSpeechProvider>(
            m_engine->network(), [] { return std::make_unique<PulseAudioClipPlayer>(); },
            ElevenLabsSpeechProvider::keychainKeyProvider(),
            elevenLabsBaseURL.value_or(ElevenLabsSpeechProvider::defaultBaseURL()));
    m_selectionSpeechService = std::make_unique<SelectionSpeechService>(
            *m_systemSpeechProvider, *m_elevenLabsSpeechProvider);
    m_selectionReadController = std::make_unique<SelectionReadController>(
            *m_selectionCaptureService, *m_selectionSpeechService,
            [selection = m_selectionSettings] { return selection.speechConfiguration(); },
            [controller = QPointer<RecordingController>(&recordingController())] {
                return !controller || allowsPlayback(controller->state());
            });
}

void AppEnvironment::buildPanels()
{
    FloatingPillPanel::Options pillOptions;
    pillOptions.deviceName = [speech = m_speechSettings] {
        return PillPresentation::deviceName(speech.inputDeviceUID(),
                                            AudioInputDeviceProvider::availableInputDevices());
    };
    pillOptions.languageNames = &m_engine->languageNames();
    m_floatingPill = new FloatingPillPanel(RecordingOperations::following(recordingController()),
                                           m_dictationSettings, std::move(pillOptions), this);
    m_selectionTranslationPanel =
            new SelectionTranslationPanel(*m_selectionTranslateController, this);
    m_selectionImprovePanel = new SelectionImprovePanel(*m_selectionImproveController, {}, this);
    m_selectionReadPanel = new SelectionReadPanel(*m_selectionReadController, this);

    // On every assignment of the state, also an equal one: the pill decides from the state.
    recordingController().setOnStateChange([pill = m_floatingPill](const RecordingState &) {
        if (pill)
            pill->show();
    });
    m_floatingPill->show();
}

void AppEnvironment::buildTriggers()
{
    using Action = DictationTriggerRouter::Action;
    using Operation = QCoro::Task<> (RecordingController::*)(std::optional<DictationStyle>);

    // Each holds the controller weakly and does nothing once it is gone.
    const QPointer<RecordingController> controller(&recordingController());
    const auto recordingAction = [controller](Operation operation,
                                              std::optional<DictationStyle> style) -> Action {
        return [controller, operation, style]() -> QCoro::Task<> {
            if (controller)
                co_await (controller.data()->*operation)(style);
        };
    };
    const Action stopRecording = [controller]() -> QCoro::Task<> {
        if (controller)
            co_await controller->stopRecording();
    };
    const Action startCommand = [controller]() -> QCoro::Task<> {
        if (controller)
            co_await controller->startCommand();
    };
    // The panel is shown first; a panel that is gone does not stop the operation.
    const auto selectionAction = [](auto *shownPanel, auto *assistant, auto operation) -> Action {
        using Panel = std::remove_pointer_t<decltype(shownPanel)>;
        using Assistant = std::remove_pointer_t<decltype(assistant)>;
        const QPointer<Panel> panel(shownPanel);
        return [panel, assistant = QPointer<Assistant>(assistant), operation]() -> QCoro::Task<> {
            if (panel)
                panel->show();
            if (assistant)
                co_await (assistant.data()->*operation)();
        };
    };

    DictationTriggerRouter::Actions actions{
            recordingAction(&RecordingController::startRecording, std::nullopt),
            recordingAction(&RecordingController::toggleRecording, std::nullopt),
            stopRecording,
            startCommand,
            recordingAction(&RecordingController::startRecording, DictationStyle::humanized),
            recordingAction(&RecordingController::toggleRecording, DictationStyle::humanized),
            selectionAction(m_selectionTranslationPanel.data(), m_selectionTranslateController.get(),
                            &SelectionTranslateController::translateSelection),
            selectionAction(m_selectionImprovePanel.data(), m_selectionImproveController.get(),
                            &SelectionImproveController::improveSelection),
            selectionAction(m_selectionReadPanel.data(), m_selectionReadController.get(),
                            &SelectionReadController::readSelection),
    };

    m_shortcutGrabber = std::make_unique<XcbShortcutGrabber>();
    m_globalShortcuts = std::make_unique<GlobalShortcuts>(m_settings, *m_shortcutGrabber);
    DictationShortcuts::declareAll(*m_globalShortcuts);
    m_shortcutTitles = std::make_unique<ShortcutTitles>(*m_globalShortcuts);
    m_keyEquivalents = std::make_unique<KeyEquivalentRegistry>();
    m_beeper = XcbBeeper::forThisPlatform();
    m_triggerRouter =
            std::make_shared<DictationTriggerRouter>(m_dictationSettings, std::move(actions));
    m_hotkeyModule = std::make_unique<HotkeyModule>(
            m_triggerRouter, HotkeyModule::keyDownRegistration(*m_globalShortcuts),
            HotkeyModule::keyUpRegistration(*m_globalShortcuts));

    m_mouseMonitor = std::make_unique<XInputMouseMonitor>();
    m_mouseFlow = std::make_unique<MouseFlowMonitor>(m_dictationSettings, *m_mouseMonitor);
    // Press and release go through the router like the primary shortcut's, so a release that
    // comes while the press's start is still pending stops the recording too.
    m_mouseFlow->connectTo(m_triggerRouter);
}

// Not awaited by anyone. It holds the engine, so a container that goes away meanwhile (only in
// tests) leaves the speech runtime and the history alive until the task ends.
//
// Loading on-device Whisper evicts Parakeet, and an evicted load is not kept. So the Whisper
// cache warm-up runs to its end before anything of the launch asks for Parakeet: the prewarm and
// the recovery of leftover recordings then share one Parakeet load, and it stays loaded. In the
// end only the selected on-device model is loaded, as before.
void AppEnvironment::startLaunchTask()
{
    MainThreadTask::start([self = QPointer<AppEnvironment>(this)]() -> QCoro::Task<> {
        if (!self)
            co_return;
        const std::shared_ptr<EngineHarness> engine = self->m_engine;
        // The permissions read afresh, the snippets into the snippet engine.
        engine->launch();
        removeStalePartialDownloads();

        SpeechRuntime &runtime = engine->speechRuntime();
        runtime.prepareWhisperCLIFallbackModel();
        co_await runtime.pipeline()->prewarmWhisperKitCache();
        // Returns at once; the store loads in a task of its own and publishes its progress.
        runtime.parakeetModelStore()->prewarmIfNeeded();

        co_await CrashRecoveryService::recoverPendingRecordings(*runtime.pipeline(),
                                                                engine->transcriptionStore(),
                                                                SpeechSettings(engine->settings()));
        if (!self)
            co_return;
        self->m_launchFinished = true;
        Q_EMIT self->launchFinished();
    });
}

// A crash during a model download or conversion leaves its partial file, up to the model's size.
void AppEnvironment::removeStalePartialDownloads()
{
    QThreadPool::globalInstance()->start([folder = AppSupport::baseDirectory()
                                                  + QStringLiteral("/models")] {
        if (const int removed = ModelDownloadClient::removeStalePartials(folder); removed > 0)
            Log::info(lcApp, QStringLiteral("removed %1 unfinished model downloads").arg(removed));
    });
}

void AppEnvironment::installObservers(AppNotifications &notifications)
{
    // The queued connections run each notification in a pass of its own on the main thread; the
    // container as context makes them hold it weakly.
    connect(
            &notifications, &AppNotifications::openDashboard, this,
            [this] { windowCoordinator().launchJourney().presentInitialWindow(); },
            Qt::QueuedConnection);
    connect(
            &notifications, &AppNotifications::didBecomeActive, this,
            [this] {
                // Permissions granted in the system settings meanwhile are seen at once.
                permissions().refreshAll();
                LaunchJourney &journey = windowCoordinator().launchJourney();
                if (!journey.hasPresentedInitialWindow())
                    journey.presentInitialWindow();
            },
            Qt::QueuedConnection);
}

QList<QQmlContext::PropertyPair> AppEnvironment::viewEnvironment()
{
    const auto object = [](const QString &name, QObject *value) {
        return QQmlContext::PropertyPair{name, QVariant::fromValue(value)};
    };
    return {
            object(QStringLiteral("env"), this),
            object(QStringLiteral("recordingController"), &recordingController()),
            object(QStringLiteral("recordingPill"), m_recordingPill.get()),
            object(QStringLiteral("permissions"), &permissions()),
            object(QStringLiteral("transcriptionStore"), &transcriptionStore()),
            object(QStringLiteral("dictionaryStore"), &dictionaryStore()),
            object(QStringLiteral("powerModeStore"), &powerModeStore()),
            object(QStringLiteral("speechRuntime"), &speechRuntime()),
            object(QStringLiteral("scratchpadStore"), &scratchpadStore()),
            object(QStringLiteral("settingsRouter"), m_settingsRouter.get()),
            object(QStringLiteral("shortcutTitles"), m_shortcutTitles.get()),
            object(QStringLiteral("globalShortcuts"), m_globalShortcuts.get()),
            object(QStringLiteral("keyEquivalentRegistry"), m_keyEquivalents.get()),
            object(QStringLiteral("systemBeeper"), m_beeper.get()),
            object(QStringLiteral("loginItem"), m_loginItem.get()),
            object(QStringLiteral("applicationChoices"), m_applicationChoices.get()),
            object(QStringLiteral("llmNetwork"), &m_engine->network()),
            object(QStringLiteral("snippetEngine"), &snippetEngine()),
            object(QStringLiteral("sileroModel"), m_sileroModel.get()),
    };
}

WindowCoordinator &AppEnvironment::windowCoordinator()
{
    if (!m_windowCoordinator) {
        m_windowCoordinator = std::make_unique<WindowCoordinator>(
                *m_launchSettings, m_settings,
                OnboardingController::Services{permissions(), speechRuntime(),
                                               recordingController()});
        m_windowCoordinator->setViewEnvironment(viewEnvironment());
    }
    return *m_windowCoordinator;
}

// The entries the file lacks are kept for the next start; the user is told once.
void AppEnvironment::keepUnsavedHistory()
{
    const TranscriptionStore::QuitOutcome outcome =
            m_engine->transcriptionStore().keepUnsavedForNextStart();
    if (outcome == TranscriptionStore::QuitOutcome::saved || m_historyLossReported)
        return;
    m_historyLossReported = true;
    m_notifier->notify(L(QStringLiteral("history.notsaved.title")),
                       L(outcome == TranscriptionStore::QuitOutcome::keptForNextStart
                                 ? QStringLiteral("history.notsaved.kept")
                                 : QStringLiteral("history.notsaved.lost")));
}

bool AppEnvironment::drainWriters(std::chrono::milliseconds timeout)
{
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + timeout;
    const auto remaining = [deadline] {
        return std::max(milliseconds(0),
                        duration_cast<milliseconds>(deadline - steady_clock::now()));
    };
    const bool historyWritten = m_engine->transcriptionStore().drainWrites(remaining());
    const bool diagnosticsWritten = ZivozaDiagnostics::drain(remaining());
    const bool cardsSent = m_engine->inboxClient().drain(remaining());
    if (!historyWritten)
        keepUnsavedHistory();
    if (!diagnosticsWritten)
        Log::warning(lcApp, QStringLiteral("the diagnostics were not written completely in time"));
    if (!cardsSent)
        Log::warning(lcApp, QStringLiteral("inbox cards were still being sent"));
    return historyWritten && diagnosticsWritten && cardsSent;
}
