#pragma once

#include "app/EngineHarness.h"
#include "app/FloatingPillPanel.h"
#include "app/LiveRecordingPill.h"
#include "app/windows/SelectionImprovePanel.h"
#include "app/windows/SelectionReadPanel.h"
#include "app/windows/SelectionTranslationPanel.h"
#include "models/DictationSettings.h"
#include "models/SelectionSettings.h"
#include "models/SpeechSettings.h"

#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class AppNotifications;
class Beeper;
class DesktopNotifier;
class DictationTriggerRouter;
class DictionaryStore;
class ElevenLabsSpeechProvider;
class GlobalShortcuts;
class HotkeyModule;
class KeyEquivalentRegistry;
class LLMPostProcessor;
class LaunchSettings;
class ApplicationChoices;
class LoginItemSwitch;
class SileroModelDownload;
class MouseFlowMonitor;
class PermissionAcquisition;
class PowerModeStore;
class RecordingController;
class ScratchpadStore;
class SelectionCaptureService;
class SelectionImproveController;
class SelectionLanguageDetector;
class SelectionReadController;
class SelectionSpeechService;
class SelectionTranslateController;
class SettingsRouter;
class SettingsStore;
class ShortcutTitles;
class SnippetEngine;
class QtSpeechSynthesizer;
class SystemSpeechProvider;
class SpeechRuntime;
class TranscriptionStore;
class TranslateService;
class WindowCoordinator;
class XInputMouseMonitor;
class XcbShortcutGrabber;

Q_MOC_INCLUDE("app/SettingsRouter.h")
Q_MOC_INCLUDE("core/text/DictionaryStore.h")
Q_MOC_INCLUDE("core/dictation/RecordingController.h")
Q_MOC_INCLUDE("core/stt/SpeechRuntime.h")
Q_MOC_INCLUDE("models/LaunchSettings.h")
Q_MOC_INCLUDE("permissions/PermissionAcquisition.h")
Q_MOC_INCLUDE("storage/PowerModeStore.h")
Q_MOC_INCLUDE("storage/ScratchpadStore.h")
Q_MOC_INCLUDE("storage/TranscriptionStore.h")

// The one object that builds and owns every long-lived service of the application, on the main
// thread, in a fixed order: the settings are migrated and their defaults registered before the
// first service that reads them is built. Links that point back up the chain are closures that
// hold their target weakly. At the end it starts the launch task and installs the observers of
// the open-dashboard and became-active notifications. Views read it as "env".
class AppEnvironment : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PermissionAcquisition *permissions READ permissionsObject CONSTANT)
    Q_PROPERTY(LaunchSettings *launchSettings READ launchSettingsObject CONSTANT)
    Q_PROPERTY(SettingsRouter *settingsRouter READ settingsRouterObject CONSTANT)
    Q_PROPERTY(TranscriptionStore *transcriptionStore READ transcriptionStoreObject CONSTANT)
    Q_PROPERTY(DictionaryStore *dictionaryStore READ dictionaryStoreObject CONSTANT)
    Q_PROPERTY(PowerModeStore *powerModeStore READ powerModeStoreObject CONSTANT)
    Q_PROPERTY(SpeechRuntime *speechRuntime READ speechRuntimeObject CONSTANT)
    Q_PROPERTY(ScratchpadStore *scratchpadStore READ scratchpadStoreObject CONSTANT)
    Q_PROPERTY(RecordingController *recordingController READ recordingControllerObject CONSTANT)

public:
    struct Options
    {
        // Where the observed notifications are posted; none: AppNotifications::standard().
        AppNotifications *notifications = nullptr;
        // Where the speech models come from; the defaults are the public model hubs.
        EngineHarness::Options engine;
        // What tells the user of a loss at quit; none: the desktop's notifications.
        std::shared_ptr<DesktopNotifier> notifier;
        // Where read aloud reaches ElevenLabs; none: its public API.
        std::optional<QUrl> elevenLabsBaseURL;
    };

    // Over the user's settings; main thread only; cannot fail.
    AppEnvironment();
    AppEnvironment(SettingsStore &settings, Options options);
    ~AppEnvironment() override;
    AppEnvironment(const AppEnvironment &) = delete;
    AppEnvironment &operator=(const AppEnvironment &) = delete;

    SettingsStore &settings() const { return m_settings; }
    EngineHarness &engine() const { return *m_engine; }
    PermissionAcquisition &permissions() const { return m_engine->permissions(); }
    LaunchSettings &launchSettings() const { return *m_launchSettings; }
    SettingsRouter &settingsRouter() const { return *m_settingsRouter; }
    SnippetEngine &snippetEngine() const { return m_engine->snippetEngine(); }
    TranscriptionStore &transcriptionStore() const { return m_engine->transcriptionStore(); }
    DictionaryStore &dictionaryStore() const { return m_engine->dictionaryStore(); }
    PowerModeStore &powerModeStore() const { return m_engine->powerModeStore(); }
    SpeechRuntime &speechRuntime() const { return m_engine->speechRuntime(); }
    ScratchpadStore &scratchpadStore() const { return m_engine->scratchpadStore(); }
    LLMPostProcessor &postProcessor() const { return m_engine->postProcessor(); }
    TranslateService &translateService() const { return m_engine->translateService(); }
    RecordingController &recordingController() const { return m_engine->recordingController(); }
    // The dashboard's record button over the recording controller ("recordingPill" in views).
    LiveRecordingPill &recordingPill() const { return *m_recordingPill; }
    DictationTriggerRouter &triggerRouter() const { return *m_triggerRouter; }
    GlobalShortcuts &globalShortcuts() const { return *m_globalShortcuts; }
    ShortcutTitles &shortcutTitles() const { return *m_shortcutTitles; }
    // What the application's windows answer to, which the shortcut recorder refuses.
    KeyEquivalentRegistry &keyEquivalents() const { return *m_keyEquivalents; }
    // The recorder's refusal sound: the X server's bell, or a silent counter without X11.
    Beeper &beeper() const { return *m_beeper; }
    MouseFlowMonitor &mouseFlow() const { return *m_mouseFlow; }

    // One capture service for the three selection assistants.
    SelectionCaptureService &selectionCaptureService() const { return *m_selectionCaptureService; }
    SelectionTranslateController &selectionTranslateController() const
    {
        return *m_selectionTranslateController;
    }
    SelectionImproveController &selectionImproveController() const
    {
        return *m_selectionImproveController;
    }
    SelectionSpeechService &selectionSpeechService() const { return *m_selectionSpeechService; }
    SelectionReadController &selectionReadController() const { return *m_selectionReadController; }
    // The recording pill on the desktop.
    FloatingPillPanel *floatingPill() const { return m_floatingPill; }
    SelectionTranslationPanel *selectionTranslationPanel() const
    {
        return m_selectionTranslationPanel;
    }
    SelectionImprovePanel *selectionImprovePanel() const { return m_selectionImprovePanel; }
    SelectionReadPanel *selectionReadPanel() const { return m_selectionReadPanel; }

    // Made on first use, with every shared object in its views' environment; later calls return
    // the same coordinator.
    WindowCoordinator &windowCoordinator();
    bool hasWindowCoordinator() const { return m_windowCoordinator != nullptr; }
    // The objects views read by name: "env", "recordingController", "permissions",
    // "shortcutTitles", "globalShortcuts", "keyEquivalentRegistry", "systemBeeper", ...
    QList<QQmlContext::PropertyPair> viewEnvironment();

    // True once the launch task has ended (launchFinished() was emitted).
    bool isLaunchFinished() const { return m_launchFinished; }
    // True once the plain-text Groq key of older versions has been dealt with.
    bool isKeychainMigrationFinished() const { return m_keychainMigrationFinished; }

    // Waits, within the bound, for the history, diagnostics and inbox writers; true when
    // everything reached its place. Runs by itself when the application is about to quit.
    bool drainWriters(std::chrono::milliseconds timeout);

Q_SIGNALS:
    void launchFinished();
    void keychainMigrationFinished();

private:
    PermissionAcquisition *permissionsObject() const { return &permissions(); }
    LaunchSettings *launchSettingsObject() const { return m_launchSettings.get(); }
    SettingsRouter *settingsRouterObject() const { return m_settingsRouter.get(); }
    TranscriptionStore *transcriptionStoreObject() const { return &transcriptionStore(); }
    DictionaryStore *dictionaryStoreObject() const { return &dictionaryStore(); }
    PowerModeStore *powerModeStoreObject() const { return &powerModeStore(); }
    SpeechRuntime *speechRuntimeObject() const { return &speechRuntime(); }
    ScratchpadStore *scratchpadStoreObject() const { return &scratchpadStore(); }
    RecordingController *recordingControllerObject() const { return &recordingController(); }

    void startKeychainMigration();
    void buildSelectionAssistants(const std::optional<QUrl> &elevenLabsBaseURL);
    void buildPanels();
    void buildTriggers();
    void startLaunchTask();
    static void removeStalePartialDownloads();
    void installObservers(AppNotifications &notifications);
    void keepUnsavedHistory();

    SettingsStore &m_settings;
    SpeechSettings m_speechSettings;
    DictationSettings m_dictationSettings;
    SelectionSettings m_selectionSettings;

    // Shared with the launch task, which keeps the engine alive until it ends.
    std::shared_ptr<EngineHarness> m_engine;
    std::unique_ptr<SettingsRouter> m_settingsRouter;
    std::unique_ptr<LaunchSettings> m_launchSettings;
    std::unique_ptr<LiveRecordingPill> m_recordingPill;
    std::unique_ptr<LoginItemSwitch> m_loginItem;
    std::unique_ptr<ApplicationChoices> m_applicationChoices;

    std::unique_ptr<SelectionCaptureService> m_selectionCaptureService;
    std::unique_ptr<SelectionLanguageDetector> m_selectionLanguageDetector;
    std::unique_ptr<SelectionTranslateController> m_selectionTranslateController;
    std::unique_ptr<SelectionImproveController> m_selectionImproveController;
    std::unique_ptr<QtSpeechSynthesizer> m_speechSynthesizer;
    std::unique_ptr<SystemSpeechProvider> m_systemSpeechProvider;
    std::unique_ptr<ElevenLabsSpeechProvider> m_elevenLabsSpeechProvider;
    std::unique_ptr<SelectionSpeechService> m_selectionSpeechService;
    std::unique_ptr<SelectionReadController> m_selectionReadController;
    // Owned by the container (children); the closures hold them weakly.
    QPointer<FloatingPillPanel> m_floatingPill;
    QPointer<SelectionTranslationPanel> m_selectionTranslationPanel;
    QPointer<SelectionImprovePanel> m_selectionImprovePanel;
    QPointer<SelectionReadPanel> m_selectionReadPanel;

    std::unique_ptr<XcbShortcutGrabber> m_shortcutGrabber;
    std::unique_ptr<GlobalShortcuts> m_globalShortcuts;
    std::unique_ptr<ShortcutTitles> m_shortcutTitles;
    std::unique_ptr<KeyEquivalentRegistry> m_keyEquivalents;
    std::unique_ptr<Beeper> m_beeper;
    std::shared_ptr<DictationTriggerRouter> m_triggerRouter;
    std::unique_ptr<HotkeyModule> m_hotkeyModule;
    std::unique_ptr<XInputMouseMonitor> m_mouseMonitor;
    std::unique_ptr<MouseFlowMonitor> m_mouseFlow;
    std::unique_ptr<SileroModelDownload> m_sileroModel;

    std::unique_ptr<WindowCoordinator> m_windowCoordinator;

    std::shared_ptr<DesktopNotifier> m_notifier;
    bool m_historyLossReported = false;
    bool m_launchFinished = false;
    bool m_keychainMigrationFinished = false;
};
