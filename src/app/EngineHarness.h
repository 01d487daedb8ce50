#pragma once

#include "core/stt/SpeechEngines.h"
#include "models/DictationSettings.h"
#include "models/IntegrationSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/SpeechSettings.h"

#include <QUrl>

#include <memory>
#include <optional>

class ActiveApplicationReading;
class AudioCaptureModule;
class DictationRun;
class DictionaryStore;
class EngineAudioSource;
class InboxClient;
class DeepLTranslator;
class IcuLanguageNames;
class LLMPostProcessor;
class LLMTranslator;
class QNetworkAccessManager;
class LiveDictationPipeline;
class MediaPlayerHost;
class MediaRemoteController;
class PermissionAcquisition;
class PowerModeStore;
class RMSVoiceActivityDetector;
class RecordingController;
class SpeechRuntime;
class ScratchpadStore;
class SettingsStore;
class SettledEditLearner;
class SileroVoiceActivityDetector;
class SnippetEngine;
class WhisperCLIModelDownloadClient;
class TextInjector;
class TranscriptionStore;
class TranslateService;

// The dictation engine over the live Linux services, built in the order of the application's
// start-up: permissions, the snippet engine, the settings migration, audio capture with both
// silence detectors, the speech runtime and the language model, the stores, media pausing, the
// learning hook, translation, text injection, the pipeline, the inbox client, the run and the
// recording controller. The container keeps one for the life of the process; integration tests
// build their own.
class EngineHarness
{
public:
    // Where the speech models come from; the defaults are the public model hubs.
    struct Options
    {
        // The on-device recognisers; none: the whisper.cpp packages.
        std::optional<SpeechEngines> speechEngines;
        // Where the whisper.cpp store fetches its models.
        std::optional<QUrl> whisperModelBaseUrl;
        // The time limit of one whisper-cli run; none: the standard one.
        std::optional<double> whisperCLITimeoutSeconds;
    };

    explicit EngineHarness(SettingsStore &settings);
    EngineHarness(SettingsStore &settings, Options options);
    ~EngineHarness();
    EngineHarness(const EngineHarness &) = delete;
    EngineHarness &operator=(const EngineHarness &) = delete;

    // The part of the launch task the engine needs: both permissions read afresh, and the
    // snippets loaded (the default list written when there is no file) into the snippet engine.
    void launch();

    SettingsStore &settings() const { return m_settings; }
    PermissionAcquisition &permissions() const { return *m_permissions; }
    SnippetEngine &snippetEngine() const { return *m_snippetEngine; }
    AudioCaptureModule &audioCapture() const { return *m_audioCapture; }
    SpeechRuntime &speechRuntime() const { return *m_speechRuntime; }
    LLMPostProcessor &postProcessor() const { return *m_postProcessor; }
    TranslateService &translateService() const { return *m_translateService; }
    TranscriptionStore &transcriptionStore() const { return *m_transcriptionStore; }
    DictionaryStore &dictionaryStore() const { return *m_dictionaryStore; }
    PowerModeStore &powerModeStore() const { return *m_powerModeStore; }
    ScratchpadStore &scratchpadStore() const { return *m_scratchpadStore; }
    MediaRemoteController &mediaRemote() const { return *m_mediaRemote; }
    const TextInjector &textInjector() const { return *m_textInjector; }
    // Names of languages in the user's language, for texts that name one.
    const IcuLanguageNames &languageNames() const { return *m_languageNames; }
    LiveDictationPipeline &pipeline() const { return *m_pipeline; }
    InboxClient &inboxClient() const { return *m_inboxClient; }
    DictationRun &dictationRun() const { return *m_dictationRun; }
    RecordingController &recordingController() const { return *m_recordingController; }
    const ActiveApplicationReading &activeApp() const { return *m_activeApp; }
    // The one network access manager of the services that talk HTTP.
    QNetworkAccessManager &network() const { return *m_network; }

private:
    SettingsStore &m_settings;
    DictationSettings m_dictationSettings;
    SpeechSettings m_speechSettings;
    IntelligenceSettings m_intelligenceSettings;
    IntegrationSettings m_integrationSettings;

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<PermissionAcquisition> m_permissions;
    std::unique_ptr<SnippetEngine> m_snippetEngine;
    std::unique_ptr<EngineAudioSource> m_audioSource;
    std::unique_ptr<RMSVoiceActivityDetector> m_rmsDetector;
    std::unique_ptr<SileroVoiceActivityDetector> m_sileroDetector;
    std::unique_ptr<AudioCaptureModule> m_audioCapture;
    std::unique_ptr<WhisperCLIModelDownloadClient> m_modelDownloadClient;
    std::unique_ptr<SpeechRuntime> m_speechRuntime;
    std::unique_ptr<LLMPostProcessor> m_postProcessor;
    std::unique_ptr<TranscriptionStore> m_transcriptionStore;
    std::unique_ptr<DictionaryStore> m_dictionaryStore;
    std::unique_ptr<PowerModeStore> m_powerModeStore;
    std::unique_ptr<ScratchpadStore> m_scratchpadStore;
    std::unique_ptr<MediaPlayerHost> m_mediaPlayerHost;
    std::unique_ptr<MediaRemoteController> m_mediaRemote;
    std::unique_ptr<SettledEditLearner> m_editLearner;
    std::unique_ptr<DeepLTranslator> m_deepL;
    std::unique_ptr<IcuLanguageNames> m_languageNames;
    std::unique_ptr<LLMTranslator> m_llmTranslator;
    std::unique_ptr<TranslateService> m_translateService;
    std::shared_ptr<const ActiveApplicationReading> m_activeApp;
    std::unique_ptr<TextInjector> m_textInjector;
    std::unique_ptr<LiveDictationPipeline> m_pipeline;
    std::unique_ptr<InboxClient> m_inboxClient;
    std::unique_ptr<DictationRun> m_dictationRun;
    std::unique_ptr<RecordingController> m_recordingController;
};
