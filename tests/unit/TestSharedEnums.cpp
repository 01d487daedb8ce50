/*
 * Pins down the values that the shared enums and small model types show to the rest of the
 * program: raw texts, icons, display names, default efforts and the JSON form of model options.
 * The enum checks go through the generic helpers allCases, rawValue and fromRawValue, so one
 * template serves the different enums. Strict parsing, where unknown text gives no value, is set
 * against the speech provider setting, which falls back to a default. The display name test
 * changes the language of a shared manager, so it sets the language before each group of checks.
 */
#include "models/CleanupLevel.h"
#include "models/DictationStyle.h"
#include "models/HotkeyMode.h"
#include "models/LLMEffortLevel.h"
#include "models/LLMModelOption.h"
#include "models/LLMProviderKind.h"
#include "models/RecordingState.h"
#include "models/STTProvider.h"
#include "models/SelectionSpeechConfiguration.h"
#include "support/LocalizationManager.h"

#include <QTest>

namespace {

// Collects the raw text of each case in the order allCases gives, so the result depends on both
// the spelling and the order of the cases.
template<typename Enum>
QStringList rawValues()
{
    QStringList values;
    for (Enum value : allCases<Enum>())
        values.append(rawValue(value));
    return values;
}

} // namespace

class TestSharedEnums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusIcons_data()
    {
        QTest::addColumn<RecordingState>("state");
        QTest::addColumn<QString>("icon");
        QTest::newRow("idle") << RecordingState() << "mic";
        QTest::newRow("recording")
                << RecordingState::recording(QDateTime::currentDateTime()) << "mic.fill";
        QTest::newRow("transcribing") << RecordingState::transcribing() << "waveform";
        QTest::newRow("processing") << RecordingState::processing() << "sparkles";
        QTest::newRow("injecting") << RecordingState::injecting() << "checkmark.circle";
        QTest::newRow("error") << RecordingState::error(QStringLiteral("Mikrofon fehlt"))
                               << "exclamationmark.triangle";
        // An error keeps its warning icon when its message is empty: the icon follows the kind of
        // state, not the text.
        QTest::newRow("error without text")
                << RecordingState::error(QString()) << "exclamationmark.triangle";
    }

    void statusIcons()
    {
        QFETCH(RecordingState, state);
        QFETCH(QString, icon);
        QCOMPARE(state.statusIcon(), icon);
    }

    void recordingStateEquality()
    {
        // A fixed instant, so that the one-millisecond difference below is exact and does not
        // depend on the clock.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        QVERIFY(RecordingState() == RecordingState::idle());
        QCOMPARE(RecordingState().kind(), RecordingState::Kind::idle);
        QVERIFY(RecordingState::error(QStringLiteral("a"))
                == RecordingState::error(QStringLiteral("a")));
        QVERIFY(RecordingState::error(QStringLiteral("a"))
                != RecordingState::error(QStringLiteral("b")));
        QVERIFY(RecordingState::recording(start) == RecordingState::recording(start));
        // The start time is part of equality, down to the millisecond: two recordings begun 1 ms
        // apart are different states.
        QVERIFY(RecordingState::recording(start) != RecordingState::recording(start.addMSecs(1)));
        QVERIFY(RecordingState::processing() != RecordingState::injecting());
        // An error without text must not compare equal to idle, so the kind counts even when there
        // is no message to tell them apart.
        QVERIFY(RecordingState::error(QString()) != RecordingState::idle());
        QCOMPARE(RecordingState::recording(start).startedAt(), start);
        // Sends the state through a QVariant and back, as QTest's data columns do, and checks that
        // the message survives the trip.
        QCOMPARE(QVariant::fromValue(RecordingState::error(QStringLiteral("x")))
                         .value<RecordingState>()
                         .message(),
                 QStringLiteral("x"));
    }

    void rawValuesInDeclarationOrder()
    {
        // Each comparison covers the full list, so adding, removing, renaming or moving a case
        // fails here until the expected list is changed with it.
        QCOMPARE(rawValues<CleanupLevel>(), QStringList({"none", "light", "medium", "high"}));
        QCOMPARE(rawValues<DictationStyle>(),
                 QStringList({"none", "formal", "casual", "code", "humanized"}));
        QCOMPARE(rawValues<HotkeyMode>(), QStringList({"toggle", "hold"}));
        QCOMPARE(rawValues<LLMProviderKind>(),
                 QStringList({"groq", "openai-compatible", "anthropic-api", "claude-cli",
                              "codex-cli", "ollama"}));
        QCOMPARE(rawValues<LLMTask>(), QStringList({"cleanup", "improve", "agent"}));
        QCOMPARE(rawValues<LLMEffortLevel>(),
                 QStringList({"frugal", "balanced", "thorough", "maximal"}));
        QCOMPARE(rawValues<STTProvider>(),
                 QStringList({"whisper-cli", "whisperkit", "parakeet", "groq-whisper"}));
        QCOMPARE(rawValues<SelectionSpeechProviderID>(), QStringList({"system", "elevenlabs"}));
        QCOMPARE(rawValues<AppLanguage>(),
                 QStringList({"system", "de", "en", "sl", "es", "fr", "it", "hr"}));
    }

    // Parsing is exact: letter case, blanks and separators make a text unrecognised.
    void parsingIsExact()
    {
        // fromRawValue gives an optional result: a matching text yields the case, and other text
        // yields an empty result, not a default.
        QCOMPARE(fromRawValue<HotkeyMode>(u"hold"), HotkeyMode::hold);
        QVERIFY(!fromRawValue<HotkeyMode>(u"Hold"));
        QVERIFY(!fromRawValue<HotkeyMode>(u" hold"));
        QVERIFY(!fromRawValue<CleanupLevel>(u"aggressive"));
        QVERIFY(!fromRawValue<DictationStyle>(u""));
        // The raw text has a hyphen where the enumerator has none, so the text cannot be derived
        // from the C++ name. The underscore spelling below is refused.
        QCOMPARE(fromRawValue<LLMProviderKind>(u"claude-cli"), LLMProviderKind::claudeCLI);
        QVERIFY(!fromRawValue<LLMProviderKind>(u"Claude-CLI"));
        QVERIFY(!fromRawValue<LLMProviderKind>(u"claude_cli"));
        QVERIFY(!fromRawValue<LLMProviderKind>(u"claude-haiku"));
        QVERIFY(!fromRawValue<SelectionSpeechProviderID>(u"ElevenLabs"));
        // Unlike fromRawValue, this function always has to name a provider. "groq-whisper" is
        // matched exactly, while the unknown "whisper" and an empty setting both end at parakeet.
        QCOMPARE(sttProviderFromSetting(QStringLiteral("groq-whisper")), STTProvider::groqWhisper);
        QCOMPARE(sttProviderFromSetting(QStringLiteral("whisper")), STTProvider::parakeet);
        QCOMPARE(sttProviderFromSetting(QString()), STTProvider::parakeet);
        // Each task has its own default effort, rising from cleanup through improve to agent.
        QCOMPARE(defaultEffort(LLMTask::cleanup), LLMEffortLevel::frugal);
        QCOMPARE(defaultEffort(LLMTask::improve), LLMEffortLevel::balanced);
        QCOMPARE(defaultEffort(LLMTask::agent), LLMEffortLevel::thorough);
    }

    void displayNamesFollowTheInterfaceLanguage()
    {
        // The language belongs to one shared object, so it is set explicitly before the names are
        // read. The names are looked up at the call: the same CleanupLevel::medium gives "Mittel"
        // now and "Medium" after the switch.
        LocalizationManager::shared().setLanguage(AppLanguage::de);
        QCOMPARE(displayName(CleanupLevel::medium), QStringLiteral("Mittel"));
        QCOMPARE(displayName(DictationStyle::casual), QStringLiteral("Locker"));
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        QCOMPARE(displayName(CleanupLevel::medium), QStringLiteral("Medium"));
        QCOMPARE(displayName(DictationStyle::humanized), QStringLiteral("Humanized"));
        QCOMPARE(displayName(LLMProviderKind::openAICompatible),
                 QStringLiteral("OpenAI-kompatibel"));
    }

    void modelOptionJson()
    {
        // One option with reasoning and one without, so a round trip that lost or fixed the flag
        // would show.
        const QList<LLMModelOption> options{
                {QStringLiteral("openai/gpt-oss-20b"), QStringLiteral("GPT-OSS 20B"), true},
                {QStringLiteral("qwen"), QStringLiteral("Qwen"), false}};
        QCOMPARE(LLMModelOption::listFromJson(LLMModelOption::listToJson(options)), options);
        // An unknown member such as "extra" is ignored and the option is still read.
        QCOMPARE(LLMModelOption::listFromJson(
                         R"([{"id":"a","displayName":"A","supportsReasoning":false,"extra":1}])")
                         ->size(),
                 1);
        // An empty array is valid input and gives an empty list, which differs from the missing
        // result that the malformed texts below give.
        QCOMPARE(LLMModelOption::listFromJson("[]"), QList<LLMModelOption>());
        // supportsReasoning is required: leaving it out makes the whole list fail and does not
        // default to false.
        QVERIFY(!LLMModelOption::listFromJson(R"([{"id":"a","displayName":"A"}])"));
        // The flag must be a JSON boolean; the string "yes" is not converted.
        QVERIFY(!LLMModelOption::listFromJson(
                R"([{"id":"a","displayName":"A","supportsReasoning":"yes"}])"));
        // A single option outside an array is refused, even though its members are complete.
        QVERIFY(!LLMModelOption::listFromJson(
                R"({"id":"a","displayName":"A","supportsReasoning":true})"));
        QVERIFY(!LLMModelOption::listFromJson("not json"));
    }
};

QTEST_GUILESS_MAIN(TestSharedEnums)
#include "TestSharedEnums.moc"
