/*
 * Brings the settings store up to date by registering default values and carrying settings from
 * older keys and values over to the current ones. The provider migration runs first, on stored
 * values alone; then the defaults are registered, and the remaining steps may read through them.
 * Three migrations leave a marker in the store and run once, while the Groq model and the tool
 * paths are checked on each run. Where a user's own choice must be told from a registered default,
 * the code asks for the stored value instead of the effective one.
 */
#include "core/shell/DefaultsMigrator.h"

#include "core/translation/TranslateIntent.h"
#include "models/AppSettings.h"
#include "models/IntegrationSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMEffortLevel.h"
#include "models/LLMModelCatalog.h"
#include "models/SelectionSettings.h"
#include "models/SpeechSettings.h"
#include "support/SettingsStore.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString whisperCLIName = QStringLiteral("whisper-cli");
const QString baseModelName = QStringLiteral("ggml-base.bin");
// The markers are keys in the user's store, set to true once their migration is done. Renaming one
// would make that migration run again for existing users.
const QString providerSelectionMarker = QStringLiteral("llm_provider_selection_migrated");
const QString legacyDefaultsMarker = QStringLiteral("legacy_defaults_migrated");
const QString cleanupLevelMarker = QStringLiteral("cleanup_aggressiveness_migrated");

// Where older versions and package managers put the tool; replaced by the shipped one.
const QStringList replacedToolPaths{QStringLiteral("/opt/homebrew/bin/whisper-cli"),
                                    QStringLiteral("/usr/local/bin/whisper-cli")};

bool isExecutableFile(const QString &path)
{
    // Directories usually carry the execute permission as well, so without isFile a folder would
    // pass for the tool.
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

} // namespace

DefaultsMigrator::DefaultsMigrator(SettingsStore &defaults)
    : DefaultsMigrator(defaults, BundledToolPaths::application(), WhisperCLIModelResolver())
{ }

DefaultsMigrator::DefaultsMigrator(SettingsStore &defaults, BundledToolPaths tools,
                                   WhisperCLIModelResolver modelResolver)
    : m_defaults(defaults), m_tools(std::move(tools)), m_modelResolver(std::move(modelResolver))
{ }

void DefaultsMigrator::run()
{
    // Before the registration, so that it sees only what the user stored.
    migrateLLMProviderSelectionIfNeeded();
    // The steps below rely on this: an unset "remove_filler_words", for example, reads as its
    // registered false when the cleanup level is derived.
    m_defaults.registerDefaults(defaultsRegistrationMap(m_modelResolver, m_tools));
    migrateLegacyDefaultsIfNeeded();
    migrateCleanupLevelIfNeeded();
    migrateGroqModelIfNeeded();
    migrateBundledToolDefaultsIfNeeded();
}

QVariantMap DefaultsMigrator::staticDefaults(const WhisperCLIModelResolver &modelResolver,
                                             const BundledToolPaths &tools)
{
    const QString empty;
    // Values keep their C++ type inside the QVariant, so switches are given as bool and numbers as
    // double, not as text. The tool path is looked up at each call and falls back to a fixed path
    // when no tool is shipped.
    return {
            {QStringLiteral("whisper_cli_path"),
             tools.executablePath(whisperCLIName).value_or(SpeechSettings::fallbackWhisperCLIPath())},
            {QStringLiteral("model_path"), modelResolver.resolveModelPath(baseModelName)},
            {QStringLiteral("language"), QStringLiteral("de")},
            {QStringLiteral("app_language"), QStringLiteral("system")},
            {QStringLiteral("silence_threshold"), 0.01},
            {QStringLiteral("silence_timeout"), 3.0},
            {QStringLiteral("stt_provider"), QStringLiteral("parakeet")},
            {QStringLiteral("whisperkit_model"), QStringLiteral("openai_whisper-base")},
            {QStringLiteral("input_device_uid"), empty},
            {QStringLiteral("hotkey_mode"), QStringLiteral("toggle")},
            {QStringLiteral("command_mode_enabled"), false},
            {QStringLiteral("show_idle_pill"), true},
            {QStringLiteral("llm_enabled"), false},
            {QStringLiteral("llm_provider"), QStringLiteral("groq")},
            {QStringLiteral("groq_model"), QStringLiteral("openai/gpt-oss-20b")},
            {QStringLiteral("dictation_style"), QStringLiteral("none")},
            {QStringLiteral("llm_auto_disable_on_error"), true},
            {QStringLiteral("power_mode_enabled"), false},
            {QStringLiteral("remove_filler_words"), false},
            {QStringLiteral("cleanup_aggressiveness"), QStringLiteral("light")},
            {QStringLiteral("privacy_guard_enabled"), true},
            {QStringLiteral("mouse_flow_button"), QStringLiteral("off")},
            {QStringLiteral("inbox_enabled"), false},
            {QStringLiteral("inbox_endpoint"), IntegrationSettings::defaultInboxEndpoint()},
            {QStringLiteral("claude_code_mode_enabled"), true},
            {QStringLiteral("custom_prompt"), empty},
            {QStringLiteral("include_clipboard_context"), false},
            {QStringLiteral("media_remote_enabled"), false},
            {QStringLiteral("voice_agent_enabled"), false},
            {QStringLiteral("voice_agent_wake_words"), QStringLiteral("Hey Arvo,Hey Quib,Quib")},
            {QStringLiteral("auto_learn_enabled"), false},
            {QStringLiteral("vad_provider"), QStringLiteral("rms")},
            {QStringLiteral("translate_inline_enabled"), false},
            {QStringLiteral("translate_provider_priority"), QStringLiteral("deepl,llm")},
            {QStringLiteral("translate_triggers"),
             TranslateIntent::serialize(TranslateIntent::defaultTriggers())},
            {QStringLiteral("selection_translate_target_language"), QStringLiteral("de")},
            {QStringLiteral("selection_improve_prompt"), empty},
            {QStringLiteral("selection_read_provider"), QStringLiteral("system")},
            {QStringLiteral("selection_read_system_voice_identifier"), empty},
            {QStringLiteral("selection_read_rate"), 185.0},
            {QStringLiteral("selection_read_elevenlabs_voice_id"),
             SelectionSettings::defaultElevenLabsVoiceID()},
            {QStringLiteral("selection_read_elevenlabs_model_id"),
             SelectionSettings::defaultElevenLabsModelID()},
    };
}

QVariantMap DefaultsMigrator::defaultsRegistrationMap(const WhisperCLIModelResolver &modelResolver,
                                                      const BundledToolPaths &tools)
{
    // The fixed keys come first, then one model and one effort key for each pair of provider and
    // task: 3 providers and 2 tasks would add 6 of each. QVariantMap::insert replaces an existing
    // entry, so a generated key wins over a fixed one of the same name.
    QVariantMap map = staticDefaults(modelResolver, tools);
    for (const LLMProviderKind provider : allCases<LLMProviderKind>()) {
        // A provider without a default address gets no entry, rather than an empty one.
        if (const std::optional<QString> baseURL = IntelligenceSettings::defaultBaseURL(provider))
            map.insert(AppSettings::llmBaseURL(provider), *baseURL);
        for (const LLMTask task : allCases<LLMTask>()) {
            map.insert(AppSettings::llmModel(provider, task),
                       LLMModelCatalog::defaultModelID(provider, task));
            // The default effort depends on the task alone and is the same for all providers.
            map.insert(AppSettings::llmEffort(provider, task), rawValue(defaultEffort(task)));
        }
    }
    return map;
}

void DefaultsMigrator::migrateLLMProviderSelectionIfNeeded()
{
    if (m_defaults.boolean(providerSelectionMarker))
        return;
    const QString providerKey = QStringLiteral("llm_provider");
    // The stored value is read raw, and only a real string is compared, since toString would also
    // convert other types.
    const QVariant provider = m_defaults.storedValue(providerKey);
    if (provider.typeId() == QMetaType::QString
        && provider.toString() == QStringLiteral("claude-haiku")) {
        // The old value named provider and model in one, so it is split into the two current
        // settings. This must come before adoptGlobalProviderPerTask, which reads the provider
        // written here and copies it to the tasks.
        m_defaults.setValue(providerKey, rawValue(LLMProviderKind::claudeCLI));
        adoptLegacyModel(QStringLiteral("haiku"), LLMProviderKind::claudeCLI);
    }
    // These models are adopted whichever provider is selected, so a user who switches provider
    // later finds the earlier model again.
    adoptLegacyModel(persistentString(QStringLiteral("groq_model")), LLMProviderKind::groq);
    adoptLegacyModel(persistentString(QStringLiteral("ollama_model")), LLMProviderKind::ollama);
    adoptGlobalProviderPerTask();
    // Set last, so that an interrupted migration is repeated. Repeating it does no harm, because
    // the adopting steps fill only keys that have no stored value.
    m_defaults.setValue(providerSelectionMarker, true);
}

void DefaultsMigrator::adoptLegacyModel(const std::optional<QString> &id, LLMProviderKind provider)
{
    // Absent and blank ids both end here and leave the model keys untouched.
    const QString model = id.value_or(QString()).trimmed();
    if (model.isEmpty())
        return;
    // For these two providers any id is accepted without asking the catalogue. For the others an
    // id the catalogue does not list is dropped, and the task keeps the default registered later.
    if (provider != LLMProviderKind::openAICompatible && provider != LLMProviderKind::ollama) {
        const QList<LLMModelOption> options = LLMModelCatalog::options(provider, std::nullopt);
        const bool known =
                std::any_of(options.begin(), options.end(),
                            [&model](const LLMModelOption &option) { return option.id == model; });
        if (!known)
            return;
    }
    for (const LLMTask task : allCases<LLMTask>()) {
        const QString key = AppSettings::llmModel(provider, task);
        // A model already stored for a task wins. With one task set and the others not, only the
        // others receive the old model.
        if (!m_defaults.hasStoredValue(key))
            m_defaults.setValue(key, model);
    }
}

void DefaultsMigrator::adoptGlobalProviderPerTask()
{
    // Read through IntelligenceSettings, so the tasks receive the provider as the settings class
    // resolves it, even when nothing is stored under the old key.
    const QString global = rawValue(IntelligenceSettings(m_defaults).provider());
    for (const LLMTask task : allCases<LLMTask>()) {
        const QString key = AppSettings::llmProvider(task);
        if (!m_defaults.hasStoredValue(key))
            m_defaults.setValue(key, global);
    }
}

void DefaultsMigrator::migrateLegacyDefaultsIfNeeded()
{
    if (m_defaults.boolean(legacyDefaultsMarker))
        return;
    const QString key = QStringLiteral("stt_provider");
    const std::optional<QString> provider = m_defaults.text(key);
    // The marker makes this a single switch: a user who selects the command-line provider again
    // afterwards keeps it on later runs.
    if (!provider || *provider == rawValue(STTProvider::whisperCLI))
        m_defaults.setValue(key, rawValue(STTProvider::parakeet));
    m_defaults.setValue(legacyDefaultsMarker, true);
}

void DefaultsMigrator::migrateCleanupLevelIfNeeded()
{
    if (m_defaults.boolean(cleanupLevelMarker))
        return;
    const QString key = QStringLiteral("cleanup_aggressiveness");
    // Only a level the user stored counts; the registered default does not.
    if (!persistentString(key)) {
        // The level takes over from the older on/off switch: filler words removed becomes
        // "medium", otherwise "light". The result is stored, so later changes to the old switch do
        // not alter it.
        const bool removeFillerWords = m_defaults.boolean(QStringLiteral("remove_filler_words"));
        m_defaults.setValue(key,
                            removeFillerWords ? QStringLiteral("medium") : QStringLiteral("light"));
    }
    m_defaults.setValue(cleanupLevelMarker, true);
}

void DefaultsMigrator::migrateGroqModelIfNeeded()
{
    const QString key = QStringLiteral("groq_model");
    const std::optional<QString> stored = m_defaults.text(key);
    // This step has no marker and looks at the model on each run, but writes only when normalising
    // changes the text or none was found.
    const QString normalized = AppSettings::normalizedGroqModel(stored);
    if (!stored || normalized != *stored)
        m_defaults.setValue(key, normalized);
}

void DefaultsMigrator::migrateBundledToolDefaultsIfNeeded()
{
    // Without a shipped tool the stored path stays as it is, even when it leads nowhere.
    if (const std::optional<QString> tool = m_tools.executablePath(whisperCLIName)) {
        const QString key = QStringLiteral("whisper_cli_path");
        const std::optional<QString> stored = persistentString(key);
        // A path of the user's own is kept as long as it is an executable file. The listed
        // locations are replaced even when the tool there works: "/usr/local/bin/whisper-cli"
        // gives way to the shipped one.
        if (!stored || replacedToolPaths.contains(*stored) || !isExecutableFile(*stored))
            m_defaults.setValue(key, *tool);
    }
    if (const std::optional<QString> model = m_tools.bundledModelPath(baseModelName)) {
        const QString key = QStringLiteral("model_path");
        const std::optional<QString> stored = persistentString(key);
        // Existence is enough for a model, which is read and not executed. A blank path counts as
        // missing and is replaced.
        if (!stored || !QFileInfo::exists(*stored))
            m_defaults.setValue(key, *model);
    }
}

// Reads only what is stored, so a registered default comes back as none. A blank stored text comes
// back as an empty string, not as none, and callers that test only for presence treat it as set.
std::optional<QString> DefaultsMigrator::persistentString(const QString &key) const
{
    const QVariant stored = m_defaults.storedValue(key);
    // A value of another type counts as absent instead of being converted to text.
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString().trimmed();
}
