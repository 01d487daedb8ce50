#include "app/AppEnvironment.h"

#include "app/AppNotifications.h"
#include "app/SettingsRouter.h"
#include "core/CrashRecoveryService.h"
#include "core/DefaultsMigrator.h"
#include "core/DictionaryStore.h"
#include "core/SettledEditLearner.h"
#include "core/SnippetEngine.h"
#include "core/ZivozaDiagnostics.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/stt/GroqSTTReadinessStore.h"
#include "core/stt/ParakeetModelStore.h"
#include "core/stt/STTPipeline.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "core/stt/WhisperCLIModelStore.h"
#include "core/translation/DeepLTranslator.h"
#include "core/translation/LLMTranslator.h"
#include "core/translation/TranslateService.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/DictationTriggerRouter.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/HotkeyModule.h"
#include "hotkey/MainThreadTask.h"
#include "hotkey/MouseFlowMonitor.h"
#include "models/LaunchSettings.h"
#include "permissions/PermissionAcquisition.h"
#include "platform/desktop/LinuxPermissionSystem.h"
#include "platform/engines/WhisperCppSpeechEngines.h"
#include "platform/icu/IcuLanguageNames.h"
#include "platform/x11/XInputMouseMonitor.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "storage/PowerModeStore.h"
#include "storage/ScratchpadStore.h"
#include "storage/SecretsStore.h"
#include "storage/SnippetStore.h"
#include "storage/TranscriptionStore.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(lcApp, "Vexlo.app")
}

AppEnvironment::AppEnvironment() : AppEnvironment(SettingsStore::standard(), Options()) { }

AppEnvironment::AppEnvironment(SettingsStore &settings, Options options)
    : m_settings(settings), m_speechSettings(settings), m_dictationSettings(settings),
      m_intelligenceSettings(settings), m_selectionSettings(settings),
      m_integrationSettings(settings)
{
    Q_ASSERT(QCoreApplication::instance()
             && QThread::currentThread() == QCoreApplication::instance()->thread());

    m_permissions = std::make_unique<PermissionAcquisition>(LinuxPermissionSystem::adapter());
    m_settingsRouter = std::make_unique<SettingsRouter>();
    // Empty until the launch task has loaded the snippets.
    m_snippetEngine = std::make_unique<SnippetEngine>();

    prepareSettings();
    m_launchSettings = std::make_unique<LaunchSettings>(m_settings);

    buildSpeechAndLanguage(options);
    buildStores();
    buildTranslation();
    buildSelectionAssistants();
    buildPanels();
    buildTriggers();

    startLaunchTask();
    installObservers(options.notifications ? *options.notifications : AppNotifications::standard());
    m_settingsRouter->setOpenWindow([self = QPointer<AppEnvironment>(this)] {
        if (self)
            self->windowCoordinator().openDashboard();
    });

    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { drainWriters(std::chrono::seconds(2)); });
}

AppEnvironment::~AppEnvironment()
{
    drainWriters(std::chrono::seconds(2));
}

// Everything below reads settings, so the defaults are registered and the migrations have run
// first. The keychain answers asynchronously; the plain-text key stays where it is until the
// keychain holds it.
void AppEnvironment::prepareSettings()
{
    DefaultsMigrator(m_settings).run();
    startKeychainMigration();
}

void AppEnvironment::startKeychainMigration()
{
    MainThreadTask::start([self = QPointer<AppEnvironment>(this)]() -> QCoro::Task<> {
        if (!self)
            co_return;
        const std::shared_ptr<SpeechRuntime> runtime = self->m_speechRuntime;
        co_await SecretsStore::groq().migrateGroqAPIKeyFromUserDefaults(self->m_settings);
        // The cloud recogniser's first key check may have run before the key was moved.
        co_await runtime->groqSTTReadinessStore()->refresh();
        if (!self)
            co_return;
        self->m_keychainMigrationFinished = true;
        Q_EMIT self->keychainMigrationFinished();
    });
}

void AppEnvironment::buildSpeechAndLanguage(Options &options)
{
    m_network = std::make_unique<QNetworkAccessManager>();

    const WhisperCLIModelDownloadClient modelClient = options.whisperModelBaseUrl
            ? WhisperCLIModelDownloadClient(*options.whisperModelBaseUrl)
            : WhisperCLIModelDownloadClient();
    auto whisperCLIModelStore = std::make_unique<WhisperCLIModelStore>(
            m_settings, WhisperCLIModelResolver(),
            WhisperCLIModelStore::clientDownload(modelClient));
    m_speechRuntime = std::make_shared<SpeechRuntime>(
            m_speechSettings, std::move(whisperCLIModelStore),
            options.speechEngines ? std::move(*options.speechEngines)
                                  : WhisperCppSpeechEngines::standard());

    m_postProcessor = std::make_unique<LLMPostProcessor>(*m_network, m_intelligenceSettings);
}

void AppEnvironment::buildStores()
{
    m_transcriptionStore = std::make_shared<TranscriptionStore>();
    m_dictionaryStore = std::make_unique<DictionaryStore>(m_dictationSettings);
    m_powerModeStore = std::make_unique<PowerModeStore>();
    m_scratchpadStore = std::make_unique<ScratchpadStore>(m_settings);

    // Edits of a pad teach the dictionary once they have settled, not at every keystroke.
    m_editLearner = std::make_unique<SettledEditLearner>(*m_dictionaryStore);
    m_editLearner->install(*m_scratchpadStore);
}

void AppEnvironment::buildTranslation()
{
    m_languageNames = std::make_unique<IcuLanguageNames>();
    m_deepLTranslator = std::make_unique<DeepLTranslator>(*m_network);
    m_llmTranslator = std::make_unique<LLMTranslator>(*m_postProcessor, m_intelligenceSettings,
                                                      *m_languageNames);
    // DeepL first; the priority setting decides the order of each translation.
    m_translateService = std::make_unique<TranslateService>(
            QList<TranslateProvider *>{m_deepLTranslator.get(), m_llmTranslator.get()},
            TranslateService::settingsPriority(m_settings));
}

void AppEnvironment::buildSelectionAssistants()
{
    SettingsStore *store = &m_settings;
    m_selectionTranslateController = std::make_unique<StandInSelectionTranslateController>([store] {
        return store->string(QStringLiteral("selection_translate_target_language"),
                             QStringLiteral("de"));
    });
    m_selectionImproveController = std::make_unique<StandInSelectionImproveController>(
            [store] { return store->string(QStringLiteral("selection_improve_prompt")); });
    m_selectionReadController = std::make_unique<StandInSelectionReadController>(
            [selection = m_selectionSettings] { return selection.speechConfiguration(); },
            [] { return true; });
}

void AppEnvironment::buildPanels()
{
    m_selectionTranslationPanel =
            new StandInSelectionPanel(m_selectionTranslateController.get(), this);
    m_selectionImprovePanel = new StandInSelectionPanel(m_selectionImproveController.get(), this);
    m_selectionReadPanel = new StandInSelectionPanel(m_selectionReadController.get(), this);
}

void AppEnvironment::buildTriggers()
{
    using Action = DictationTriggerRouter::Action;
    const auto notYet = []() -> QCoro::Task<> { co_return; };

    // The panel is shown first; a panel that is gone does not stop the operation.
    const auto selectionAction = [](QPointer<StandInSelectionPanel> panel, auto *controller,
                                    auto operation) -> Action {
        using Controller = std::remove_pointer_t<decltype(controller)>;
        return [panel, controller = QPointer<Controller>(controller), operation]() -> QCoro::Task<> {
            if (panel)
                panel->show();
            if (controller)
                co_await (controller.data()->*operation)();
        };
    };

    DictationTriggerRouter::Actions actions{
            notYet,
            notYet,
            notYet,
            notYet,
            notYet,
            notYet,
            selectionAction(m_selectionTranslationPanel, m_selectionTranslateController.get(),
                            &StandInSelectionTranslateController::translateSelection),
            selectionAction(m_selectionImprovePanel, m_selectionImproveController.get(),
                            &StandInSelectionImproveController::improveSelection),
            selectionAction(m_selectionReadPanel, m_selectionReadController.get(),
                            &StandInSelectionReadController::readSelection),
    };

    m_shortcutGrabber = std::make_unique<XcbShortcutGrabber>();
    m_globalShortcuts = std::make_unique<GlobalShortcuts>(m_settings, *m_shortcutGrabber);
    DictationShortcuts::declareAll(*m_globalShortcuts);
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

// Not awaited by anyone. It holds the services it awaits strongly, so a container that goes away
// meanwhile (only in tests) leaves them alive until the task ends.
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
        self->m_permissions->refreshAll();
        self->m_snippetEngine->update(SnippetStore::load());

        const std::shared_ptr<SpeechRuntime> runtime = self->m_speechRuntime;
        const std::shared_ptr<TranscriptionStore> history = self->m_transcriptionStore;
        const SpeechSettings speechSettings(self->m_settings);
        runtime->prepareWhisperCLIFallbackModel();
        co_await runtime->pipeline()->prewarmWhisperKitCache();
        // Returns at once; the store loads in a task of its own and publishes its progress.
        runtime->parakeetModelStore()->prewarmIfNeeded();

        co_await CrashRecoveryService::recoverPendingRecordings(*runtime->pipeline(), *history,
                                                                speechSettings);
        if (!self)
            co_return;
        self->m_launchFinished = true;
        Q_EMIT self->launchFinished();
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
                m_permissions->refreshAll();
                StandInLaunchJourney &journey = windowCoordinator().launchJourney();
                if (!journey.hasPresentedInitialWindow())
                    journey.presentInitialWindow();
            },
            Qt::QueuedConnection);
}

StandInWindowCoordinator &AppEnvironment::windowCoordinator()
{
    if (!m_windowCoordinator)
        m_windowCoordinator = std::make_unique<StandInWindowCoordinator>(*this);
    return *m_windowCoordinator;
}

bool AppEnvironment::drainWriters(std::chrono::milliseconds timeout)
{
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + timeout;
    const auto remaining = [deadline] {
        return std::max(milliseconds(0),
                        duration_cast<milliseconds>(deadline - steady_clock::now()));
    };
    const bool historyWritten = m_transcriptionStore->drainWrites(remaining());
    const bool diagnosticsWritten = ZivozaDiagnostics::drain(remaining());
    if (!historyWritten)
        Log::warning(lcApp,
                     QStringLiteral("the history was not written completely before quitting"));
    if (!diagnosticsWritten)
        Log::warning(lcApp,
                     QStringLiteral("the diagnostics were not written completely before quitting"));
    return historyWritten && diagnosticsWritten;
}
