/*
 * Assembles the dictation engine by hand: the constructor makes each part and passes it to the
 * later parts that use it. Audio capture, the speech runtime's pipeline, the post-processor and
 * the text injector meet in the live pipeline; the run combines that with the stores, and the
 * recording controller drives the run. Later parts receive plain references and pointers to
 * earlier ones, so the building order matters, and so does the declaration order of the members,
 * which are destroyed in reverse. Call launch() after construction to read the permissions and
 * load the snippets.
 */
#include "app/EngineHarness.h"

#include "core/audio/AudioCaptureModule.h"
#include "core/shell/DefaultsMigrator.h"
#include "core/dictation/DictationRun.h"
#include "core/text/DictionaryStore.h"
#include "core/net/InboxClient.h"
#include "core/dictation/LiveDictationPipeline.h"
#include "core/desktop/MediaRemoteController.h"
#include "core/audio/RMSVoiceActivityDetector.h"
#include "core/dictation/RecordingController.h"
#include "core/text/SettledEditLearner.h"
#include "core/audio/SileroVoiceActivityDetector.h"
#include "core/text/SnippetEngine.h"
#include "core/desktop/TextInjector.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/stt/STTPipeline.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIBackend.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "core/stt/WhisperCLIModelStore.h"
#include "core/translation/DeepLTranslator.h"
#include "core/translation/LLMTranslator.h"
#include "core/translation/TranslateService.h"
#include "permissions/PermissionAcquisition.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/audio/EngineAudioSource.h"
#include "platform/audio/MicrophoneAccess.h"
#include "platform/audio/SndfileAudioFileWriter.h"
#include "platform/desktop/LinuxPermissionSystem.h"
#include "platform/engines/WhisperCppSpeechEngines.h"
#include "platform/engines/WhisperSileroVadPackage.h"
#include "platform/icu/IcuLanguageNames.h"
#include "platform/mpris/MprisMediaPlayerHost.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "storage/PowerModeStore.h"
#include "storage/ScratchpadStore.h"
#include "storage/SnippetStore.h"
#include "storage/TranscriptionStore.h"
#include "support/SettingsStore.h"

#include <QNetworkAccessManager>

// Empty options select the standard engines, the default model address and the pipeline the
// runtime sets up without one from here.
EngineHarness::EngineHarness(SettingsStore &settings) : EngineHarness(settings, Options()) { }

EngineHarness::EngineHarness(SettingsStore &settings, Options options)
    : m_settings(settings), m_dictationSettings(settings), m_speechSettings(settings),
      m_intelligenceSettings(settings), m_integrationSettings(settings)
{
    m_network = std::make_unique<QNetworkAccessManager>();
    m_permissions = std::make_unique<PermissionAcquisition>(LinuxPermissionSystem::adapter());
    m_snippetEngine = std::make_unique<SnippetEngine>();
    // Runs before the stores and services below are built on the same settings.
    DefaultsMigrator(m_settings).run();

    // The input device is read each time a recording starts.
    m_audioSource = std::make_unique<EngineAudioSource>(
            [speech = m_speechSettings] { return speech.inputDeviceUID(); });
    m_rmsDetector = std::make_unique<RMSVoiceActivityDetector>();
    m_sileroDetector = std::make_unique<SileroVoiceActivityDetector>(
            std::make_shared<WhisperSileroVadPackage>());
    // Microphone access is passed as a function, not a value, so a permission granted after
    // construction counts at the next check.
    m_audioCapture = std::make_unique<AudioCaptureModule>(
            *m_audioSource, [] { return MicrophoneAccess::status() == PermissionStatus::granted; },
            *m_rmsDetector, *m_sileroDetector, &SndfileAudioFileWriter::create);
    m_modelDownloadClient = std::make_unique<WhisperCLIModelDownloadClient>(
            options.whisperModelBaseUrl.value_or(WhisperCLIModelDownloadClient::defaultBaseUrl()));
    // One set of engines goes to both the pipeline made here and the runtime, so replaced engines
    // reach the two alike.
    const SpeechEngines engines =
            options.speechEngines ? *options.speechEngines : WhisperCppSpeechEngines::standard();
    SpeechRuntime::Parts speechParts;
    // Only a custom time limit calls for a pipeline made here, since the limit belongs to the CLI
    // backend inside it; otherwise the parts stay empty.
    if (options.whisperCLITimeoutSeconds) {
        STTPipeline::Backends backends;
        backends.cli = std::make_shared<WhisperCLIBackend>(m_speechSettings,
                                                           *options.whisperCLITimeoutSeconds);
        speechParts.pipeline =
                std::make_shared<STTPipeline>(m_speechSettings, engines, std::move(backends));
    }
    // The model store downloads through the client made above, which is declared before the
    // runtime and therefore outlives it.
    m_speechRuntime = std::make_unique<SpeechRuntime>(
            m_speechSettings,
            std::make_unique<WhisperCLIModelStore>(
                    m_settings, WhisperCLIModelResolver(),
                    WhisperCLIModelStore::clientDownload(*m_modelDownloadClient)),
            engines, std::move(speechParts));
    m_postProcessor = std::make_unique<LLMPostProcessor>(*m_network, m_intelligenceSettings);

    m_transcriptionStore = std::make_unique<TranscriptionStore>();
    m_dictionaryStore = std::make_unique<DictionaryStore>(m_dictationSettings);
    m_powerModeStore = std::make_unique<PowerModeStore>();
    m_scratchpadStore = std::make_unique<ScratchpadStore>(m_settings);
    m_mediaPlayerHost = std::make_unique<MprisMediaPlayerHost>();
    // The setting is looked up at each call, so switching media control on or off needs no
    // rebuilding.
    m_mediaRemote = std::make_unique<MediaRemoteController>(
            *m_mediaPlayerHost,
            [integration = m_integrationSettings] { return integration.mediaRemoteEnabled(); });
    // Edits of a pad teach the dictionary once they have settled.
    m_editLearner = std::make_unique<SettledEditLearner>(*m_dictionaryStore);
    // Connects the two stores through the learner: it watches the scratchpad and was given the
    // dictionary to teach.
    m_editLearner->install(*m_scratchpadStore);
    m_deepL = std::make_unique<DeepLTranslator>(*m_network);
    m_languageNames = std::make_unique<IcuLanguageNames>();
    // Translation by language model goes through the same post-processor that dictation uses, not
    // a second one.
    m_llmTranslator = std::make_unique<LLMTranslator>(*m_postProcessor, m_intelligenceSettings,
                                                      *m_languageNames);
    // The service gets bare pointers to both translators; the harness keeps ownership, and they
    // are declared before the service so that they outlive it.
    m_translateService = std::make_unique<TranslateService>(
            QList<TranslateProvider *>{m_deepL.get(), m_llmTranslator.get()},
            TranslateService::settingsPriority(m_settings));

    // One reader of the active application serves the input host, the pipeline and the run, so all
    // three ask the same source.
    m_activeApp = std::make_shared<WorkspaceActiveApplication>();
    m_textInjector =
            std::make_unique<TextInjector>(std::make_shared<AtspiFocusedInputHost>(m_activeApp));
    // The runtime must exist by now: its pipeline is dereferenced here, once, and handed over as a
    // reference.
    m_pipeline = std::make_unique<LiveDictationPipeline>(
            m_speechSettings, m_dictationSettings, m_intelligenceSettings, *m_audioCapture,
            *m_speechRuntime->pipeline(), *m_postProcessor, *m_textInjector, *m_dictionaryStore,
            *m_activeApp);
    m_inboxClient = std::make_unique<InboxClient>();

    // This is the injector's own host; the run's last argument below keeps a share of it for
    // writing concealed text.
    const std::shared_ptr<FocusedInputHost> host = m_textInjector->host();
    // Refused starts begin preparing the recogniser, so that a later attempt finds it ready; a
    // look into the keychain is redone before refusing, so an unlocked keyring counts at once.
    SpeechRuntime *runtime = m_speechRuntime.get();
    // The three functions capture a bare runtime pointer. The run that receives the probe is
    // declared after the runtime, so it is destroyed first.
    const SpeechReadinessProbe speechReadiness = SpeechReadinessProbe::over(
            [runtime] { return runtime->selectedReadiness(); },
            [runtime] { return runtime->prepare(runtime->settings().selectedSTTProvider()); },
            [runtime] { return runtime->selectedBlocker(); });
    m_dictationRun = std::make_unique<DictationRun>(
            m_dictationSettings, m_speechSettings, m_intelligenceSettings, m_integrationSettings,
            *m_pipeline, *m_snippetEngine, *m_transcriptionStore, *m_dictionaryStore,
            *m_powerModeStore, m_scratchpadStore.get(), *m_inboxClient, m_mediaRemote.get(),
            m_translateService.get(), speechReadiness, *m_permissions,
            DictationRun::BlockedAppNameProvider(), *m_activeApp,
            [host](const QString &text) { host->writeConcealed(text); });
    // Comes last because it needs the finished run, and is therefore the first member to be
    // destroyed.
    m_recordingController = std::make_unique<RecordingController>(
            *m_dictationRun, RecordingController::defaultTransientErrorDelay);
}

// The body runs before any member is destroyed, so both waits still have the whole engine to work
// with. They follow one another, so their limits add up: 2 s and 2 s make up to 4 s at exit.
EngineHarness::~EngineHarness()
{
    // Cards and history entries still on their way are given a moment to arrive.
    m_inboxClient->drain(std::chrono::seconds(2));
    m_transcriptionStore->drainWrites(std::chrono::seconds(2));
}

void EngineHarness::launch()
{
    m_permissions->refreshAll();
    // The constructor loads no snippets, so a harness used without launch() works with the snippet
    // engine as it was first made.
    m_snippetEngine->update(SnippetStore::load());
}
