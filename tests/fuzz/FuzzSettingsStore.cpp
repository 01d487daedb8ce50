// The settings file, and every value in it read as each type and through the typed settings.
#include "FuzzEnvironment.h"
#include "models/DictationSettings.h"
#include "models/IntegrationSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/LaunchSettings.h"
#include "models/SelectionSettings.h"
#include "models/SpeechSettings.h"
#include "support/RawValue.h"
#include "support/SettingsStore.h"

// Results are dropped throughout: the point is that no read crashes or throws, whatever type the
// stored value has.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SettingsStore store(FuzzEnvironment::inputFile(QStringLiteral("Vexlo.json"), data, size));
    // Each stored key goes through each of these getters, so a value is also read as types it does
    // not have, such as a text read as a number.
    for (const QString &key : store.storedKeys()) {
        store.value(key);
        store.string(key);
        store.text(key);
        store.boolean(key);
        store.integer(key);
        store.number(key);
    }

    // The typed settings are read whether or not the file holds any keys, so the calls below also
    // run when the loop above had nothing to go through.
    const DictationSettings dictation(store);
    dictation.cleanupLevel();
    dictation.hotkeyMode();
    dictation.commandModeEnabled();
    dictation.powerModeEnabled();
    dictation.dictationStyle();
    dictation.privacyGuardEnabled();
    dictation.mouseFlowButton();
    dictation.showIdlePill();
    dictation.autoLearnEnabled();

    const IntegrationSettings integration(store);
    integration.inboxEnabled();
    integration.inboxEndpoint();
    integration.mediaRemoteEnabled();

    const IntelligenceSettings intelligence(store);
    intelligence.provider();
    intelligence.customPrompt();
    intelligence.llmEnabled();
    intelligence.autoDisableOnError();
    intelligence.translateInlineEnabled();
    intelligence.translateTriggers();
    intelligence.claudeCodeMode();
    intelligence.includeClipboardContext();
    intelligence.voiceAgentEnabled();
    intelligence.voiceAgentWakeWords();
    intelligence.anyTaskSendsPromptOffDevice();
    // Covers each pair of provider and task: 3 providers and 2 tasks would make 6 taskSelection
    // calls. The provider(task) call does not depend on the outer loop and merely repeats.
    for (const LLMProviderKind provider : allCases<LLMProviderKind>()) {
        intelligence.baseURL(provider);
        intelligence.liveModels(provider);
        for (const LLMTask task : allCases<LLMTask>()) {
            intelligence.provider(task);
            intelligence.taskSelection(provider, task);
        }
    }

    const SpeechSettings speech(store);
    speech.inputDeviceUID();
    speech.whisperCLIPath();
    speech.modelPath();
    speech.language();
    speech.sttProvider();
    speech.selectedSTTProvider();
    speech.whisperKitModel();
    speech.silenceThreshold();
    speech.silenceTimeout();
    speech.vadProvider();

    SelectionSettings(store).speechConfiguration();
    LaunchSettings launch(store);
    launch.onboardingCompleted();
    launch.lastSeenVersion();
    return 0;
}
