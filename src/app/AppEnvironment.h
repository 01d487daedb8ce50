#pragma once

#include "app/StandInSelectionImproveController.h"
#include "app/StandInSelectionPanel.h"
#include "app/StandInSelectionReadController.h"
#include "app/StandInSelectionTranslateController.h"
#include "app/StandInWindowCoordinator.h"
#include "core/stt/SpeechEngines.h"
#include "models/DictationSettings.h"
#include "models/IntegrationSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/SelectionSettings.h"
#include "models/SpeechSettings.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class AppNotifications;
class DeepLTranslator;
class IcuLanguageNames;
class LLMPostProcessor;
class LLMTranslator;
class QNetworkAccessManager;
class SpeechRuntime;
class TranslateService;
class DictationTriggerRouter;
class DictionaryStore;
class GlobalShortcuts;
class HotkeyModule;
class LaunchSettings;
class MouseFlowMonitor;
class PermissionAcquisition;
class PowerModeStore;
class ScratchpadStore;
class SettingsRouter;
class SettingsStore;
class SettledEditLearner;
class SnippetEngine;
class TranscriptionStore;
class XInputMouseMonitor;
class XcbShortcutGrabber;

// The one object that builds and owns every long-lived service of the application, on the main
// thread, in a fixed order: the settings are migrated and their defaults registered before the
// first service that reads them is built. Links that point back up the chain are closures that
// hold their target weakly. At the end it starts the launch task and installs the observers of
// the open-dashboard and became-active notifications.
class AppEnvironment : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // Where the observed notifications are posted; none: AppNotifications::standard().
        AppNotifications *notifications = nullptr;
        // The on-device recognisers; none: the whisper.cpp packages over the public model hub.
        std::optional<SpeechEngines> speechEngines;
        // Where the whisper.cpp store fetches its models; none: the public model hub.
        std::optional<QUrl> whisperModelBaseUrl;
    };

    // Over the user's settings; main thread only; cannot fail.
    AppEnvironment();
    AppEnvironment(SettingsStore &settings, Options options);
    ~AppEnvironment() override;
    AppEnvironment(const AppEnvironment &) = delete;
    AppEnvironment &operator=(const AppEnvironment &) = delete;

    SettingsStore &settings() const { return m_settings; }
    PermissionAcquisition &permissions() const { return *m_permissions; }
    LaunchSettings &launchSettings() const { return *m_launchSettings; }
    SettingsRouter &settingsRouter() const { return *m_settingsRouter; }
    SnippetEngine &snippetEngine() const { return *m_snippetEngine; }
    SpeechRuntime &speechRuntime() const { return *m_speechRuntime; }
    LLMPostProcessor &postProcessor() const { return *m_postProcessor; }
    TranslateService &translateService() const { return *m_translateService; }
    TranscriptionStore &transcriptionStore() const { return *m_transcriptionStore; }
    DictionaryStore &dictionaryStore() const { return *m_dictionaryStore; }
    PowerModeStore &powerModeStore() const { return *m_powerModeStore; }
    ScratchpadStore &scratchpadStore() const { return *m_scratchpadStore; }
    StandInSelectionTranslateController &selectionTranslateController() const
    {
        return *m_selectionTranslateController;
    }
    StandInSelectionImproveController &selectionImproveController() const
    {
        return *m_selectionImproveController;
    }
    StandInSelectionReadController &selectionReadController() const
    {
        return *m_selectionReadController;
    }
    StandInSelectionPanel *selectionTranslationPanel() const { return m_selectionTranslationPanel; }
    StandInSelectionPanel *selectionImprovePanel() const { return m_selectionImprovePanel; }
    StandInSelectionPanel *selectionReadPanel() const { return m_selectionReadPanel; }
    GlobalShortcuts &globalShortcuts() const { return *m_globalShortcuts; }
    DictationTriggerRouter &triggerRouter() const { return *m_triggerRouter; }
    MouseFlowMonitor &mouseFlow() const { return *m_mouseFlow; }

    // Made on first use; later calls return the same coordinator.
    StandInWindowCoordinator &windowCoordinator();
    bool hasWindowCoordinator() const { return m_windowCoordinator != nullptr; }

    // True once the launch task has ended (launchFinished() was emitted).
    bool isLaunchFinished() const { return m_launchFinished; }
    // True once the plain-text Groq key of older versions has been dealt with.
    bool isKeychainMigrationFinished() const { return m_keychainMigrationFinished; }

    // Waits, within the bound, for the history and diagnostics writers; true when everything
    // reached its file. Runs by itself when the application is about to quit.
    bool drainWriters(std::chrono::milliseconds timeout);

Q_SIGNALS:
    void launchFinished();
    void keychainMigrationFinished();

private:
    void prepareSettings();
    void buildSpeechAndLanguage(Options &options);
    void buildStores();
    void buildTranslation();
    void buildSelectionAssistants();
    void buildPanels();
    void buildTriggers();
    void installObservers(AppNotifications &notifications);
    void startKeychainMigration();
    void startLaunchTask();

    SettingsStore &m_settings;

    std::unique_ptr<PermissionAcquisition> m_permissions;
    std::unique_ptr<SettingsRouter> m_settingsRouter;
    std::unique_ptr<SnippetEngine> m_snippetEngine;
    std::unique_ptr<LaunchSettings> m_launchSettings;

    SpeechSettings m_speechSettings;
    DictationSettings m_dictationSettings;
    IntelligenceSettings m_intelligenceSettings;
    SelectionSettings m_selectionSettings;
    IntegrationSettings m_integrationSettings;

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<SpeechRuntime> m_speechRuntime;
    std::unique_ptr<LLMPostProcessor> m_postProcessor;
    std::shared_ptr<TranscriptionStore> m_transcriptionStore;
    std::unique_ptr<DictionaryStore> m_dictionaryStore;
    std::unique_ptr<PowerModeStore> m_powerModeStore;
    std::unique_ptr<ScratchpadStore> m_scratchpadStore;
    std::unique_ptr<SettledEditLearner> m_editLearner;

    std::unique_ptr<IcuLanguageNames> m_languageNames;
    std::unique_ptr<DeepLTranslator> m_deepLTranslator;
    std::unique_ptr<LLMTranslator> m_llmTranslator;
    std::unique_ptr<TranslateService> m_translateService;

    std::unique_ptr<StandInSelectionTranslateController> m_selectionTranslateController;
    std::unique_ptr<StandInSelectionImproveController> m_selectionImproveController;
    std::unique_ptr<StandInSelectionReadController> m_selectionReadController;
    // Owned by the container (children); the closures hold them weakly.
    QPointer<StandInSelectionPanel> m_selectionTranslationPanel;
    QPointer<StandInSelectionPanel> m_selectionImprovePanel;
    QPointer<StandInSelectionPanel> m_selectionReadPanel;

    std::unique_ptr<XcbShortcutGrabber> m_shortcutGrabber;
    std::unique_ptr<GlobalShortcuts> m_globalShortcuts;
    std::shared_ptr<DictationTriggerRouter> m_triggerRouter;
    std::unique_ptr<HotkeyModule> m_hotkeyModule;
    std::unique_ptr<XInputMouseMonitor> m_mouseMonitor;
    std::unique_ptr<MouseFlowMonitor> m_mouseFlow;

    std::unique_ptr<StandInWindowCoordinator> m_windowCoordinator;

    bool m_launchFinished = false;
    bool m_keychainMigrationFinished = false;
};
