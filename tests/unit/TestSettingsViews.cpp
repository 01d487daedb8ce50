/*
 * Checks how typed settings views turn raw store entries into usable values: fallbacks, trimming,
 * clamping, unknown text and removed keys. Each test runs against a new store in its own temporary
 * directory, seeds it by key, then reads through a view built over that store. The tables for
 * single values carry callable getters, so a row can name any view's method and compare the result
 * as a QVariant. The remaining tests cover writes seen by other views, model and effort resolution
 * per task, key spelling, profile names and change signals. Keys in the tables are spelled out as
 * text, so a renamed key makes the rows that expect its stored value fail.
 */
#include "models/AppSettings.h"
#include "models/DictationSettings.h"
#include "models/IntegrationSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/LaunchSettings.h"
#include "models/SelectionSettings.h"
#include "models/SpeechSettings.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using Getter = std::function<QVariant(SettingsStore &)>;
// QTest keeps table cells by meta type, so the callable and the two enums need one before
// addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(LLMProviderKind)
Q_DECLARE_METATYPE(LLMTask)

namespace {

// Every view reads through the same kind of getter, so one table can hold them all.
template<typename Enum>
QVariant raw(Enum value)
{
    // Turns an enum into the text form used in the store, so rows can expect plain strings such as
    // "toggle". Returning QVariant gives enum getters the same result type as the others.
    return rawValue(value);
}

// Wraps a read of one view into a Getter that takes the store at call time. The view is a
// temporary built anew for each call, so the read function has to return a value, not a reference
// into the view.
Getter dictation(std::function<QVariant(const DictationSettings &)> read)
{
    return [read](SettingsStore &store) { return read(DictationSettings(store)); };
}
Getter speech(std::function<QVariant(const SpeechSettings &)> read)
{
    return [read](SettingsStore &store) { return read(SpeechSettings(store)); };
}
Getter intelligence(std::function<QVariant(const IntelligenceSettings &)> read)
{
    return [read](SettingsStore &store) { return read(IntelligenceSettings(store)); };
}
Getter integration(std::function<QVariant(const IntegrationSettings &)> read)
{
    return [read](SettingsStore &store) { return read(IntegrationSettings(store)); };
}
Getter speechConfiguration(std::function<QVariant(const SelectionSpeechConfiguration &)> read)
{
    // Differs from the other wrappers by one step: the read function gets the configuration
    // returned by speechConfiguration(), not the view. That temporary lives until the read has
    // returned, so copying a field out of it is fine.
    return [read](SettingsStore &store) {
        return read(SelectionSettings(store).speechConfiguration());
    };
}
// Maps an absent value to an invalid QVariant and a present one to its text, so a row can tell
// "this provider has no URL" from "the URL is empty".
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// These getters hold no store, so they can be built before main, when no fixture exists yet. Reads
// needed under one name live here; one-off reads are written inside their row.
const Getter cleanupLevel = dictation([](auto &view) { return raw(view.cleanupLevel()); });
const Getter hotkeyMode = dictation([](auto &view) { return raw(view.hotkeyMode()); });
const Getter dictationStyle = dictation([](auto &view) { return raw(view.dictationStyle()); });
const Getter privacyGuard = dictation([](auto &view) { return view.privacyGuardEnabled(); });
const Getter showIdlePill = dictation([](auto &view) { return view.showIdlePill(); });
const Getter mouseFlowButton = dictation([](auto &view) { return view.mouseFlowButton(); });
const Getter silenceThreshold = speech([](auto &view) { return view.silenceThreshold(); });
const Getter silenceTimeout = speech([](auto &view) { return view.silenceTimeout(); });
// Gives the stored text as it is, while the getter after it resolves that text to a known
// provider. With "whisper" stored, this one yields "whisper" and the other "parakeet".
const Getter sttProvider = speech([](auto &view) { return view.sttProvider(); });
const Getter selectedSTTProvider =
        speech([](auto &view) { return raw(view.selectedSTTProvider()); });
const Getter provider = intelligence([](auto &view) { return raw(view.provider()); });
// Uses the overload that takes a task: the task's own entry is consulted first, then the global
// one. The agent task stands in for the per-task lookup in the tables.
const Getter agentProvider =
        intelligence([](auto &view) { return raw(view.provider(LLMTask::agent)); });
const Getter autoDisable = intelligence([](auto &view) { return view.autoDisableOnError(); });
const Getter claudeCodeMode = intelligence([](auto &view) { return view.claudeCodeMode(); });
const Getter ollamaBaseURL = intelligence(
        [](auto &view) { return optionalText(view.baseURL(LLMProviderKind::ollama)); });
const Getter groqBaseURL =
        intelligence([](auto &view) { return optionalText(view.baseURL(LLMProviderKind::groq)); });
const Getter codexBaseURL = intelligence(
        [](auto &view) { return optionalText(view.baseURL(LLMProviderKind::codexCLI)); });
const Getter readProvider =
        speechConfiguration([](auto &configuration) { return raw(configuration.provider); });
const Getter readRate = speechConfiguration([](auto &configuration) { return configuration.rate; });
const Getter readVoice =
        speechConfiguration([](auto &configuration) { return configuration.elevenLabsVoiceID; });

} // namespace

// Holds the fixture shared by the tests. QTest finds the private slots through the meta object and
// pairs each test with the slot of the same name ending in _data, so the two names must be changed
// together.
class TestSettingsViews : public QObject
{
    Q_OBJECT

private:
    // Declared before the store because members are destroyed in reverse order: the store goes
    // first, then the directory that contains its file.
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<SettingsStore> m_store;

private Q_SLOTS:
    // QTest calls this before each test function and again before each data row, so values stored
    // by one row can't reach the next.
    void init()
    {
        // Drop the old store before its directory is replaced; the assignment below deletes the
        // old directory, and the store's file lies inside it.
        m_store.reset();
        m_directory = std::make_unique<QTemporaryDir>();
        // The new directory is empty, so the store opens on a path where no file exists yet and
        // begins without entries.
        m_store = std::make_unique<SettingsStore>(
                m_directory->filePath(QStringLiteral("Vexlo.json")));
    }

    // Nothing registered, nothing stored: every getter's own fallback.
    void freshStore_data()
    {
        // The expected cell is a QVariant so that bools, numbers, texts and "no value" fit into
        // one column.
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("cleanupLevel") << cleanupLevel << QVariant("light");
        QTest::newRow("hotkeyMode") << hotkeyMode << QVariant("toggle");
        QTest::newRow("commandModeEnabled")
                << dictation([](auto &view) { return view.commandModeEnabled(); })
                << QVariant(false);
        QTest::newRow("powerModeEnabled")
                << dictation([](auto &view) { return view.powerModeEnabled(); }) << QVariant(false);
        QTest::newRow("dictationStyle") << dictationStyle << QVariant("none");
        // Privacy guard, idle pill, auto-disable and Claude Code mode are on when absent. Reading
        // them as a plain bool would give false for a missing entry, so their getters need a
        // fallback of true; the other flags in this table fall back to false.
        QTest::newRow("privacyGuardEnabled") << privacyGuard << QVariant(true);
        QTest::newRow("mouseFlowButton") << mouseFlowButton << QVariant("off");
        QTest::newRow("showIdlePill") << showIdlePill << QVariant(true);
        QTest::newRow("autoLearnEnabled")
                << dictation([](auto &view) { return view.autoLearnEnabled(); }) << QVariant(false);
        QTest::newRow("inputDeviceUID")
                << speech([](auto &view) { return view.inputDeviceUID(); }) << QVariant("");
        QTest::newRow("language") << speech([](auto &view) { return view.language(); })
                                  << QVariant("de");
        QTest::newRow("sttProvider") << sttProvider << QVariant("parakeet");
        QTest::newRow("selectedSTTProvider") << selectedSTTProvider << QVariant("parakeet");
        QTest::newRow("whisperKitModel")
                << speech([](auto &view) { return view.whisperKitModel(); })
                << QVariant("openai_whisper-base");
        // The two silence fallbacks also answer for a stored 0, as the rows in storedValues_data
        // show.
        QTest::newRow("silenceThreshold") << silenceThreshold << QVariant(0.01);
        QTest::newRow("silenceTimeout") << silenceTimeout << QVariant(3.0);
        QTest::newRow("vadProvider")
                << speech([](auto &view) { return view.vadProvider(); }) << QVariant("rms");
        QTest::newRow("provider") << provider << QVariant("groq");
        // Neither the agent entry nor the global one exists here, so the lookup passes both and
        // ends at groq.
        QTest::newRow("provider(for:)") << agentProvider << QVariant("groq");
        QTest::newRow("customPrompt")
                << intelligence([](auto &view) { return view.customPrompt(); }) << QVariant("");
        QTest::newRow("llmEnabled")
                << intelligence([](auto &view) { return view.llmEnabled(); }) << QVariant(false);
        QTest::newRow("autoDisableOnError") << autoDisable << QVariant(true);
        QTest::newRow("translateInlineEnabled")
                << intelligence([](auto &view) { return view.translateInlineEnabled(); })
                << QVariant(false);
        QTest::newRow("translateTriggers")
                << intelligence([](auto &view) { return view.translateTriggers(); })
                << QVariant("");
        QTest::newRow("claudeCodeMode") << claudeCodeMode << QVariant(true);
        QTest::newRow("includeClipboardContext")
                << intelligence([](auto &view) { return view.includeClipboardContext(); })
                << QVariant(false);
        QTest::newRow("voiceAgentEnabled")
                << intelligence([](auto &view) { return view.voiceAgentEnabled(); })
                << QVariant(false);
        QTest::newRow("voiceAgentWakeWords")
                << intelligence([](auto &view) { return view.voiceAgentWakeWords(); })
                << QVariant("");
        QTest::newRow("baseURL groq") << groqBaseURL << QVariant("https://api.groq.com/openai/v1");
        QTest::newRow("baseURL openai-compatible") << intelligence([](auto &view) {
            return optionalText(view.baseURL(LLMProviderKind::openAICompatible));
        }) << QVariant("https://api.openai.com/v1");
        QTest::newRow("baseURL anthropic-api") << intelligence([](auto &view) {
            return optionalText(view.baseURL(LLMProviderKind::anthropicAPI));
        }) << QVariant("https://api.anthropic.com/v1");
        QTest::newRow("baseURL ollama") << ollamaBaseURL << QVariant("http://localhost:11434/v1");
        // A provider run as a command-line program has no base URL, so the getter returns nullopt
        // and the row expects an invalid QVariant rather than an empty text.
        QTest::newRow("baseURL claude-cli") << intelligence([](auto &view) {
            return optionalText(view.baseURL(LLMProviderKind::claudeCLI));
        }) << QVariant();
        // Only the presence of a list is checked. With nothing stored the result is nullopt, which
        // differs from a list with no entries.
        QTest::newRow("liveModels") << intelligence([](auto &view) {
            return QVariant(view.liveModels(LLMProviderKind::groq).has_value());
        }) << QVariant(false);
        QTest::newRow("inboxEnabled")
                << integration([](auto &view) { return view.inboxEnabled(); }) << QVariant(false);
        QTest::newRow("inboxEndpoint")
                << integration([](auto &view) { return view.inboxEndpoint(); })
                << QVariant("http://localhost:3850/api/inbox/cards");
        QTest::newRow("mediaRemoteEnabled")
                << integration([](auto &view) { return view.mediaRemoteEnabled(); })
                << QVariant(false);
        QTest::newRow("read provider") << readProvider << QVariant("system");
        QTest::newRow("read system voice") << speechConfiguration([](auto &configuration) {
            return configuration.systemVoiceIdentifier;
        }) << QVariant("");
        // Written as 185.0 because the rate is a floating-point value; the same number returns for
        // unusable stored rates.
        QTest::newRow("read rate") << readRate << QVariant(185.0);
        QTest::newRow("read ElevenLabs voice") << readVoice << QVariant("21m00Tcm4TlvDq8ikWAM");
        QTest::newRow("read ElevenLabs model") << speechConfiguration([](auto &configuration) {
            return configuration.elevenLabsModelID;
        }) << QVariant("eleven_flash_v2_5");
    }

    void freshStore()
    {
        // The getter comes out of the table without any store; the one made by init() is handed in
        // at the call.
        QFETCH(Getter, getter);
        QFETCH(QVariant, expected);
        QCOMPARE(getter(*m_store), expected);
    }

    void storedValues_data()
    {
        // A map instead of a single key and value, because the per-task rows have to store a
        // global and a task entry together.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QVariant>("expected");
        // Builds the map for rows that need one entry, keeping the key readable as a plain
        // literal.
        const auto one = [](const char *key, const QVariant &value) {
            return QVariantMap{{QString::fromLatin1(key), value}};
        };
        // Neither value is a usable rate, and neither is caught by comparing with zero alone: NaN
        // fails every ordered comparison and infinity is greater than zero.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();

        // This row and the next three store false for flags that are on when absent. They fail if
        // a getter treats a stored false like a missing entry.
        QTest::newRow("privacy guard off")
                << one("privacy_guard_enabled", false) << privacyGuard << QVariant(false);
        QTest::newRow("idle pill off")
                << one("show_idle_pill", false) << showIdlePill << QVariant(false);
        QTest::newRow("auto-disable off")
                << one("llm_auto_disable_on_error", false) << autoDisable << QVariant(false);
        QTest::newRow("claude code mode off")
                << one("claude_code_mode_enabled", false) << claudeCodeMode << QVariant(false);
        QTest::newRow("hold") << one("hotkey_mode", "hold") << hotkeyMode << QVariant("hold");
        // Enum text is matched exactly. "Hold", " hold" and the empty string are not the known
        // "hold", so each falls back to toggle without trimming or case folding.
        QTest::newRow("Hold") << one("hotkey_mode", "Hold") << hotkeyMode << QVariant("toggle");
        QTest::newRow("hold with a blank")
                << one("hotkey_mode", " hold") << hotkeyMode << QVariant("toggle");
        QTest::newRow("hotkey mode empty")
                << one("hotkey_mode", "") << hotkeyMode << QVariant("toggle");
        QTest::newRow("cleanup high")
                << one("cleanup_aggressiveness", "high") << cleanupLevel << QVariant("high");
        QTest::newRow("cleanup unknown")
                << one("cleanup_aggressiveness", "aggressive") << cleanupLevel << QVariant("light");
        QTest::newRow("style code")
                << one("dictation_style", "code") << dictationStyle << QVariant("code");
        QTest::newRow("style unknown")
                << one("dictation_style", "Formal") << dictationStyle << QVariant("none");
        // The button is passed on as text without a check against known names, so callers can
        // receive a value such as "mouse9".
        QTest::newRow("mouse button text as stored")
                << one("mouse_flow_button", "mouse9") << mouseFlowButton << QVariant("mouse9");
        // A stored 0 counts as unset and gives 3.0, while 0.5 is returned unchanged. The threshold
        // below follows the same rule with 0.01 as its fallback.
        QTest::newRow("silence timeout 0")
                << one("silence_timeout", 0.0) << silenceTimeout << QVariant(3.0);
        QTest::newRow("silence timeout 0.5")
                << one("silence_timeout", 0.5) << silenceTimeout << QVariant(0.5);
        QTest::newRow("silence threshold 0")
                << one("silence_threshold", 0) << silenceThreshold << QVariant(0.01);
        QTest::newRow("silence threshold 0.05")
                << one("silence_threshold", 0.05) << silenceThreshold << QVariant(0.05);
        // Blanks and line breaks around the device identifier are removed; text inside it stays.
        QTest::newRow("device trimmed") << one("input_device_uid", " alsa_input.usb \n")
                                        << speech([](auto &view) { return view.inputDeviceUID(); })
                                        << QVariant("alsa_input.usb");
        QTest::newRow("stt provider as stored")
                << one("stt_provider", "whisper") << sttProvider << QVariant("whisper");
        // Same stored text as the row above, read through the resolving getter: "whisper" is not a
        // known provider, so parakeet answers.
        QTest::newRow("stt provider unknown")
                << one("stt_provider", "whisper") << selectedSTTProvider << QVariant("parakeet");
        QTest::newRow("stt provider groq") << one("stt_provider", "groq-whisper")
                                           << selectedSTTProvider << QVariant("groq-whisper");
        QTest::newRow("model path as stored")
                << one("model_path", "/models/a.bin")
                << speech([](auto &view) { return view.modelPath(); }) << QVariant("/models/a.bin");
        // "claude-haiku" is accepted as another spelling of claude-cli. The getter returns the
        // mapped provider, so the alias does not come back out.
        QTest::newRow("claude-haiku")
                << one("llm_provider", "claude-haiku") << provider << QVariant("claude-cli");
        QTest::newRow("provider unknown")
                << one("llm_provider", "gpt") << provider << QVariant("groq");
        QTest::newRow("provider ollama")
                << one("llm_provider", "ollama") << provider << QVariant("ollama");
        // No agent entry exists, so the task takes the global provider, ollama.
        QTest::newRow("task provider absent follows global")
                << one("llm_provider", "ollama") << agentProvider << QVariant("ollama");
        // Presence decides, not content. An empty agent entry is still an entry, so the global
        // ollama is not used; the empty text names no provider and resolves to groq.
        QTest::newRow("task provider empty is groq")
                << QVariantMap{{"llm_provider", "ollama"}, {"llm_provider_agent", ""}}
                << agentProvider << QVariant("groq");
        QTest::newRow("task provider claude-haiku")
                << QVariantMap{{"llm_provider", "ollama"}, {"llm_provider_agent", "claude-haiku"}}
                << agentProvider << QVariant("claude-cli");
        // A valid agent entry wins over the global one: groq is set globally, yet the agent task
        // gets codex-cli.
        QTest::newRow("task provider own")
                << QVariantMap{{"llm_provider", "groq"}, {"llm_provider_agent", "codex-cli"}}
                << agentProvider << QVariant("codex-cli");
        QTest::newRow("custom prompt trimmed")
                << one("custom_prompt", "\n  Sei knapp.  \t")
                << intelligence([](auto &view) { return view.customPrompt(); })
                << QVariant("Sei knapp.");
        // Trimming comes before the test for emptiness, so three blanks count as no URL and the
        // provider's default is returned.
        QTest::newRow("ollama base URL blanks")
                << one("llm_base_url_ollama", "   ") << ollamaBaseURL
                << QVariant("http://localhost:11434/v1");
        QTest::newRow("groq base URL trimmed")
                << one("llm_base_url_groq", " https://proxy.example/v1 ") << groqBaseURL
                << QVariant("https://proxy.example/v1");
        // For a provider without a base URL even a stored entry is ignored, so the result remains
        // nullopt.
        QTest::newRow("codex base URL stored")
                << one("llm_base_url_codex-cli", "https://example.org") << codexBaseURL
                << QVariant();
        // Unlike the provider base URLs, the inbox endpoint is returned with its outer blanks.
        // Trimming it in the view would break this row.
        QTest::newRow("inbox endpoint unchanged")
                << one("inbox_endpoint", " https://inbox.example/cards ")
                << integration([](auto &view) { return view.inboxEndpoint(); })
                << QVariant(" https://inbox.example/cards ");
        // Positive finite rates are limited to 90 through 320: 400 becomes 320, 60 becomes 90, and
        // 90 and 250.5 pass unchanged.
        QTest::newRow("read rate 400")
                << one("selection_read_rate", 400) << readRate << QVariant(320.0);
        QTest::newRow("read rate 60")
                << one("selection_read_rate", 60) << readRate << QVariant(90.0);
        QTest::newRow("read rate 90")
                << one("selection_read_rate", 90) << readRate << QVariant(90.0);
        QTest::newRow("read rate 250.5")
                << one("selection_read_rate", 250.5) << readRate << QVariant(250.5);
        // Zero and negative rates are treated as unset and give 185, not the lower limit of 90.
        // The validity test therefore has to come before the clamp.
        QTest::newRow("read rate 0")
                << one("selection_read_rate", 0) << readRate << QVariant(185.0);
        QTest::newRow("read rate negative")
                << one("selection_read_rate", -20) << readRate << QVariant(185.0);
        QTest::newRow("read rate NaN")
                << one("selection_read_rate", nan) << readRate << QVariant(185.0);
        // Infinity gives the fallback of 185, not the upper limit of 320, so it must be rejected
        // before clamping.
        QTest::newRow("read rate infinite")
                << one("selection_read_rate", infinity) << readRate << QVariant(185.0);
        QTest::newRow("read rate text")
                << one("selection_read_rate", "fast") << readRate << QVariant(185.0);
        // The read provider is trimmed before matching, unlike the hotkey mode, but case still
        // matters: " elevenlabs\n" is found and "ElevenLabs" falls back to system.
        QTest::newRow("elevenlabs trimmed") << one("selection_read_provider", " elevenlabs\n")
                                            << readProvider << QVariant("elevenlabs");
        QTest::newRow("ElevenLabs capitalised") << one("selection_read_provider", "ElevenLabs")
                                                << readProvider << QVariant("system");
        QTest::newRow("voice trimmed") << one("selection_read_elevenlabs_voice_id", " abc ")
                                       << readVoice << QVariant("abc");
    }

    void storedValues()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(Getter, getter);
        QFETCH(QVariant, expected);
        // Seed through the store first, then let the getter build its view over the finished
        // state.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            m_store->setValue(it.key(), it.value());
        QCOMPARE(getter(*m_store), expected);
    }

    // A registered default answers once a stored value is removed; an on-when-absent flag is
    // read from the registration like any other value.
    void registeredDefaultsAnswer()
    {
        // Both registrations differ from the getters' own fallbacks, true for the guard and "de"
        // for the language, so the results show which source answered.
        m_store->registerDefaults({{QStringLiteral("privacy_guard_enabled"), false},
                                   {QStringLiteral("language"), QStringLiteral("en")}});
        const DictationSettings dictationSettings(*m_store);
        // Nothing is stored yet, so the registered false takes precedence over the getter's
        // built-in true.
        QCOMPARE(dictationSettings.privacyGuardEnabled(), false);
        m_store->setValue(QStringLiteral("privacy_guard_enabled"), true);
        QCOMPARE(dictationSettings.privacyGuardEnabled(), true);
        // Removing the entry uncovers the registration again. The same view object serves all
        // three reads, so it has to ask the store each time.
        m_store->remove(QStringLiteral("privacy_guard_enabled"));
        QCOMPARE(dictationSettings.privacyGuardEnabled(), false);
        // Never stored in this test, so "en" can only come from the registration.
        QCOMPARE(SpeechSettings(*m_store).language(), QStringLiteral("en"));
    }

    void writesAreSeenThroughEveryView()
    {
        const DictationSettings first(*m_store);
        // A copied view refers to the same store and carries no snapshot: the write below changes
        // the answer of both objects.
        const DictationSettings copy = first;
        QCOMPARE(copy.privacyGuardEnabled(), true);
        m_store->setValue(QStringLiteral("privacy_guard_enabled"), false);
        QCOMPARE(first.privacyGuardEnabled(), false);
        QCOMPARE(copy.privacyGuardEnabled(), false);
        m_store->remove(QStringLiteral("privacy_guard_enabled"));
        // No default is registered in this test, so removal leads back to the getter's own
        // fallback of true.
        QCOMPARE(copy.privacyGuardEnabled(), true);

        // Two separately built views over one store. The writer can be const because setting live
        // models changes the store, not the view.
        const IntelligenceSettings writer(*m_store);
        const IntelligenceSettings reader(*m_store);
        // Each entry holds the model id, the display name and whether the model supports
        // reasoning. The two differ in that flag, so a lost or swapped flag shows up in the
        // comparison.
        const QList<LLMModelOption> live{
                {QStringLiteral("llama-3.3-70b"), QStringLiteral("Llama 3.3 70B"), false},
                {QStringLiteral("openai/gpt-oss-120b"), QStringLiteral("GPT-OSS 120B"), true}};
        writer.setLiveModels(live, LLMProviderKind::groq);
        QCOMPARE(reader.liveModels(LLMProviderKind::groq), live);
        // No model is stored for this task, and the choice is not simply the first live entry:
        // llama-3.3-70b leads the list, yet improve resolves to openai/gpt-oss-120b.
        QCOMPARE(reader.taskSelection(LLMProviderKind::groq, LLMTask::improve).model,
                 QStringLiteral("openai/gpt-oss-120b"));
        // The stored list survives a fresh store over the same file.
        QCOMPARE(IntelligenceSettings(*std::make_unique<SettingsStore>(m_store->filePath()))
                         .liveModels(LLMProviderKind::groq),
                 live);

        // An empty list keeps what is stored.
        writer.setLiveModels({}, LLMProviderKind::groq);
        QCOMPARE(reader.liveModels(LLMProviderKind::groq), live);
        // Lists are kept per provider, so storing one for groq leaves ollama without a list.
        QVERIFY(!reader.liveModels(LLMProviderKind::ollama));

        // Writes raw JSON past the setter. The array parses, but its id is a number instead of
        // text, so the getter reports no list rather than one with a broken entry.
        m_store->setValue(AppSettings::llmLiveModels(LLMProviderKind::groq),
                          QByteArray("[{\"id\": 3}]"));
        QVERIFY(!reader.liveModels(LLMProviderKind::groq));
    }

    void taskSelection_data()
    {
        // Stored entries and the two arguments come first, then the expected result. Effort is
        // listed in its text form and compared that way.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<LLMTask>("task");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("effort");
        QTest::addColumn<bool>("supportsReasoning");
        // The rows with no usable stored effort also fix the default per task: frugal for cleanup,
        // balanced for improve and thorough for agent.
        QTest::newRow("ollama keeps its model")
                << QVariantMap{{"llm_model_ollama_cleanup", "llama3.2:3b"}}
                << LLMProviderKind::ollama << LLMTask::cleanup << "llama3.2:3b"
                << "frugal" << false;
        // Ollama takes any model name, so there is no check against a list; the name is only
        // trimmed.
        QTest::newRow("ollama any model")
                << QVariantMap{{"llm_model_ollama_agent", " qwen2.5:7b "}}
                << LLMProviderKind::ollama << LLMTask::agent << "qwen2.5:7b"
                << "thorough" << false;
        QTest::newRow("ollama nothing stored")
                << QVariantMap() << LLMProviderKind::ollama << LLMTask::improve << "llama3.2:3b"
                << "balanced" << false;
        // This provider has no default model, so the selection carries an empty name and callers
        // must expect one.
        QTest::newRow("openai-compatible nothing stored")
                << QVariantMap() << LLMProviderKind::openAICompatible << LLMTask::cleanup << ""
                << "frugal" << false;
        QTest::newRow("groq defaults") << QVariantMap() << LLMProviderKind::groq << LLMTask::cleanup
                                       << "openai/gpt-oss-20b"
                                       << "frugal" << true;
        // Both stored values are valid and kept. The effort stays "maximal" although
        // supportsReasoning is false, so the two fields have to be read together.
        QTest::newRow("groq stored model and effort")
                << QVariantMap{{"llm_model_groq_improve", "qwen/qwen3.8-27b"},
                               {"llm_effort_groq_improve", "maximal"}}
                << LLMProviderKind::groq << LLMTask::improve << "qwen/qwen3.8-27b"
                << "maximal" << false;
        // Both entries are rejected on their own: "llama-2" is not a supported groq model and
        // gives the agent default, and "Maximal" fails the exact match and gives thorough.
        QTest::newRow("groq unknown model, bad effort")
                << QVariantMap{{"llm_model_groq_agent", "llama-2"},
                               {"llm_effort_groq_agent", "Maximal"}}
                << LLMProviderKind::groq << LLMTask::agent << "openai/gpt-oss-120b"
                << "thorough" << true;
        // Reasoning support depends on the provider as well as the model: haiku over the API
        // reports false, while haiku through the Claude program in the next row reports true.
        QTest::newRow("anthropic haiku has no reasoning")
                << QVariantMap() << LLMProviderKind::anthropicAPI << LLMTask::cleanup
                << "claude-haiku-4-5"
                << "frugal" << false;
        QTest::newRow("claude program haiku has reasoning")
                << QVariantMap() << LLMProviderKind::claudeCLI << LLMTask::cleanup << "haiku"
                << "frugal" << true;
        // With no model stored, the stored live list supplies both the id "o9" and its reasoning
        // flag. The JSON field names here are the format the view reads.
        QTest::newRow("live list decides")
                << QVariantMap{{"llm_live_models_codex-cli",
                                QByteArray(
                                        R"([{"id":"o9","displayName":"O9","supportsReasoning":true}])")}}
                << LLMProviderKind::codexCLI << LLMTask::improve << "o9"
                << "balanced" << true;
    }

    void taskSelection()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(LLMProviderKind, provider);
        QFETCH(LLMTask, task);
        QFETCH(QString, model);
        QFETCH(QString, effort);
        QFETCH(bool, supportsReasoning);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            m_store->setValue(it.key(), it.value());
        const LLMTaskSelection selection =
                IntelligenceSettings(*m_store).taskSelection(provider, task);
        // Provider and task are handed back unchanged, so a selection can be passed on without its
        // original arguments.
        QCOMPARE(selection.provider, provider);
        QCOMPARE(selection.task, task);
        QCOMPARE(selection.model, model);
        QCOMPARE(rawValue(selection.effort), effort);
        QCOMPARE(selection.supportsReasoning, supportsReasoning);
    }

    void promptLeavesTheMachine_data()
    {
        // Expected is true as soon as one task resolves to a provider that sends the prompt away
        // from this machine.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("offDevice");
        QTest::newRow("nothing stored: groq") << QVariantMap() << true;
        QTest::newRow("global ollama") << QVariantMap{{"llm_provider", "ollama"}} << false;
        // The global entry is missing and would resolve to groq, but no task falls back to it, so
        // the answer is false. The check has to look at the tasks' resolved providers, not at the
        // global entry.
        QTest::newRow("every task ollama") << QVariantMap{{"llm_provider_cleanup", "ollama"},
                                                          {"llm_provider_improve", "ollama"},
                                                          {"llm_provider_agent", "ollama"}}
                                           << false;
        // One task is enough: cleanup and improve follow the global ollama, the agent does not.
        QTest::newRow("agent elsewhere")
                << QVariantMap{{"llm_provider", "ollama"}, {"llm_provider_agent", "anthropic-api"}}
                << true;
        // The alias resolves to claude-cli, which counts as sending the prompt off the device even
        // though a local program is run.
        QTest::newRow("legacy claude-haiku")
                << QVariantMap{{"llm_provider", "ollama"}, {"llm_provider_improve", "claude-haiku"}}
                << true;
    }

    void promptLeavesTheMachine()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(bool, offDevice);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            m_store->setValue(it.key(), it.value());
        QCOMPARE(IntelligenceSettings(*m_store).anyTaskSendsPromptOffDevice(), offDevice);
    }

    void toolAndModelPaths()
    {
        // One view is used before and after the write below, so the tool path has to be looked up
        // at each call. The paths are compared in canonical form because links or ".." segments
        // may spell the same file differently.
        const SpeechSettings settings(*m_store);
        // The build copies whisper-cli into the resource folder next to the test programs.
        QCOMPARE(QFileInfo(settings.whisperCLIPath()).canonicalFilePath(),
                 QFileInfo(QStringLiteral(VEXLO_BUILD_RESOURCE_DIR "/Tools/whisper-cli"))
                         .canonicalFilePath());
        // A stored tool path replaces the bundled one and is returned exactly as written, leading
        // blank included.
        m_store->setValue(QStringLiteral("whisper_cli_path"), QStringLiteral(" /opt/whisper-cli"));
        QCOMPARE(settings.whisperCLIPath(), QStringLiteral(" /opt/whisper-cli"));

        const QString dataHome =
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // With no stored path the model is expected below the user's generic data folder, asked
        // from Qt at run time because it differs by system and environment.
        QCOMPARE(settings.modelPath(), dataHome + QStringLiteral("/Vexlo/models/ggml-base.bin"));
        // Asking for the path must not create the folder. The check needs a data location in which
        // no models folder exists beforehand.
        QVERIFY(!QFileInfo::exists(dataHome + QStringLiteral("/Vexlo/models")));
    }

    void keyBuilders()
    {
        // Keys are joined from a prefix, the provider's text and, where it applies, the task's
        // text. The provider keeps its hyphens while the parts are joined by underscores. A
        // changed spelling would leave values already stored under the old key unread.
        QCOMPARE(AppSettings::llmModel(LLMProviderKind::openAICompatible, LLMTask::cleanup),
                 QStringLiteral("llm_model_openai-compatible_cleanup"));
        QCOMPARE(AppSettings::llmEffort(LLMProviderKind::codexCLI, LLMTask::agent),
                 QStringLiteral("llm_effort_codex-cli_agent"));
        QCOMPARE(AppSettings::llmBaseURL(LLMProviderKind::anthropicAPI),
                 QStringLiteral("llm_base_url_anthropic-api"));
        QCOMPARE(AppSettings::llmLiveModels(LLMProviderKind::ollama),
                 QStringLiteral("llm_live_models_ollama"));
        // The provider key contains the task alone, since the provider is what it stores.
        QCOMPARE(AppSettings::llmProvider(LLMTask::improve), QStringLiteral("llm_provider_improve"));
    }

    void normalizedGroqModel_data()
    {
        // The id is a QVariant so that an invalid one can stand for "no model given"; the test
        // turns it into nullopt.
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("supported, padded")
                << QVariant(" openai/gpt-oss-120b\n") << "openai/gpt-oss-120b";
        QTest::newRow("qwen") << QVariant("qwen/qwen3.8-27b") << "qwen/qwen3.8-27b";
        // The fallback is openai/gpt-oss-20b whatever the caller wants it for, since no task is
        // passed in. The comparison is case-sensitive, so the next row ends there too.
        QTest::newRow("unsupported") << QVariant("llama-3.1-8b-instant") << "openai/gpt-oss-20b";
        QTest::newRow("other case") << QVariant("OpenAI/gpt-oss-120b") << "openai/gpt-oss-20b";
        QTest::newRow("none") << QVariant() << "openai/gpt-oss-20b";
    }

    void normalizedGroqModel()
    {
        QFETCH(QVariant, id);
        QFETCH(QString, expected);
        QCOMPARE(AppSettings::normalizedGroqModel(
                         id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt),
                 expected);
    }

    void profileNames_data()
    {
        // An invalid name stands for nullopt. Each row gives one input and the expected result of
        // both functions.
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("initials");
        QTest::newRow("none") << QVariant() << "User"
                              << "U";
        // Trimming leaves nothing, so the name becomes "User", and the initial is taken from that
        // fallback.
        QTest::newRow("blanks only") << QVariant(" \t\n ") << "User"
                                     << "U";
        // Outer blanks go, and a run of blanks, tabs and line breaks inside the name becomes a
        // single space.
        QTest::newRow("runs of blanks") << QVariant("  Ana \t\n  Novak  ") << "Ana Novak"
                                        << "AN";
        // Initials use the first two words and are upper-cased: "ana maria novak" gives "AM". The
        // normalized name keeps its own case.
        QTest::newRow("three lower-case words") << QVariant("ana maria novak") << "ana maria novak"
                                                << "AM";
        QTest::newRow("one word") << QVariant("žiga") << "žiga"
                                  << "Ž";
        QTest::newRow("no-break space separates") << QVariant("Ana\u00a0Novak") << "Ana Novak"
                                                  << "AN";
        // Names are cut to 80 characters: of 100 only the first 80 stay.
        QTest::newRow("100 characters") << QVariant(QString(100, u'x')) << QString(80, u'x') << "X";
        // The limit counts what a reader sees as one character. Ninety times "e" plus a combining
        // accent is 180 UTF-16 units; 80 pairs, or 160 units, remain. Cutting by units would keep
        // only 40 pairs, and taking one unit as the initial would lose the accent.
        QTest::newRow("combining marks count once")
                << QVariant(QString(90, u'e').replace(u'e', QStringLiteral("e\u0301")))
                << QString(80, u'e').replace(u'e', QStringLiteral("e\u0301"))
                << QStringLiteral("E\u0301");
        // The emoji takes two UTF-16 units, so the initial must be the whole character; taking
        // only the first unit would leave half a surrogate pair.
        QTest::newRow("emoji") << QVariant(QStringLiteral("\U0001F600 smile"))
                               << QStringLiteral("\U0001F600 smile")
                               << QStringLiteral("\U0001F600S");
    }

    void profileNames()
    {
        QFETCH(QVariant, name);
        QFETCH(QString, normalized);
        QFETCH(QString, initials);
        const std::optional<QString> value =
                name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
        // Both functions get the raw value, so the initials have to cope with missing and untidy
        // names on their own.
        QCOMPARE(AppSettings::normalizedProfileDisplayName(value), normalized);
        QCOMPARE(AppSettings::profileInitials(value), initials);
    }

    void launchSettingsNotifyOnlyOnChange()
    {
        // Seed the store before the object is built, so that the setters below start from known
        // values.
        m_store->setValue(QStringLiteral("onboarding_completed"), true);
        m_store->setValue(QStringLiteral("last_seen_version"), QStringLiteral("1.4.0"));
        LaunchSettings settings(*m_store);
        QCOMPARE(settings.onboardingCompleted(), true);
        QCOMPARE(settings.lastSeenVersion(), std::optional<QString>(QStringLiteral("1.4.0")));

        // The spies are attached after seeding, so their counts contain only what the setters
        // cause. The third one watches the store and counts writes rather than property changes.
        QSignalSpy onboardingChanged(&settings, &LaunchSettings::onboardingCompletedChanged);
        QSignalSpy versionChanged(&settings, &LaunchSettings::lastSeenVersionChanged);
        QSignalSpy written(m_store.get(), &SettingsStore::changed);

        // Both calls repeat the current values: no property signal may fire, yet the store reports
        // one write per call.
        settings.setOnboardingCompleted(true);
        settings.setLastSeenVersion(QStringLiteral("1.4.0"));
        QCOMPARE(onboardingChanged.count(), 0);
        QCOMPARE(versionChanged.count(), 0);
        QCOMPARE(written.count(), 2); // an unchanged value still writes through

        settings.setOnboardingCompleted(false);
        QCOMPARE(onboardingChanged.count(), 1);
        // Checks the stored entry and the Qt property separately, since a setter could update one
        // and miss the other.
        QCOMPARE(m_store->storedValue(QStringLiteral("onboarding_completed")), QVariant(false));
        QCOMPARE(settings.property("onboardingCompleted"), QVariant(false));

        // No version means no entry: nullopt removes the key instead of storing an empty value.
        settings.setLastSeenVersion(std::nullopt);
        QCOMPARE(versionChanged.count(), 1);
        QVERIFY(!m_store->hasStoredValue(QStringLiteral("last_seen_version")));
        // Going from absent to empty is a change, so the signal fires again and the key exists
        // once more.
        settings.setLastSeenVersion(QString());
        QCOMPARE(versionChanged.count(), 2); // an empty version is a version
        QCOMPARE(m_store->storedValue(QStringLiteral("last_seen_version")), QVariant(QString()));

        // A second object over the same store must still tell an empty version from a missing one;
        // only after the removal below does a new object report nullopt.
        const LaunchSettings fresh(*m_store);
        QCOMPARE(fresh.onboardingCompleted(), false);
        QCOMPARE(fresh.lastSeenVersion(), std::optional<QString>(QString()));
        m_store->remove(QStringLiteral("last_seen_version"));
        QCOMPARE(LaunchSettings(*m_store).lastSeenVersion(), std::nullopt);
    }
};

// Runs the tests with a core application and no GUI, so no display is needed. The class is
// declared in a source file, so its generated meta-object code has to be included after it.
QTEST_GUILESS_MAIN(TestSettingsViews)
#include "TestSettingsViews.moc"
