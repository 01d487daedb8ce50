// The clean-up operation every language-model service shares: blank input, the voice agent's
// wake words, and which prompt reaches the provider.

#include "AwaitTask.h"
#include "ScriptedLLMPostProcessor.h"
#include "core/llm/CleanupPrompt.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the clean-up operation through a scripted post-processor that records the task and prompt
// of each run, so a test can compare the delivered outcome with what was sent. Tests first write
// settings into the store or script an answer or failure, then call process(), which waits for the
// result. Settings written after construction still count, because llm works on the same store.
struct Fixture
{
    // Declaration order matters: the store's path comes from the directory and llm is built from
    // the store. Destruction runs the other way, so the folder goes last.
    QTemporaryDir directory;
    SettingsStore store{directory.filePath(QStringLiteral("Vexlo.ini"))};
    ScriptedLLMPostProcessor llm{store};

    TaskOutcome<CleanupOutcome> process(const QString &text,
                                        DictationStyle style = DictationStyle::none)
    {
        // These fixed arguments reappear in the expected prompts below, so a change here has to be
        // made there too.
        return awaitTask(llm.process(text, style, CleanupLevel::medium, LLMTargetContext::general,
                                     QStringLiteral("Vexlo"), QStringLiteral("Zwischenablage"),
                                     QStringLiteral("App: Editor")));
    }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class TestLLMPostProcessing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankTranscriptComesBackUnsent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces and line feeds") << QStringLiteral("  \n \n\t ");
    }
    void blankTranscriptComesBackUnsent()
    {
        QFETCH(QString, text);
        Fixture fixture;
        // With the agent on, blank text could take either road, and the check on runs() shows that
        // it takes neither.
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), true);
        const auto outcome = fixture.process(text);
        QVERIFY(outcome.succeeded());
        // The text comes back exactly as given, spaces and line feeds included, not trimmed to an
        // empty string.
        QCOMPARE(*outcome.value, CleanupOutcome::cleaned(text));
        QVERIFY(fixture.llm.runs().isEmpty());
    }

    // The voice agent's road: the wake phrase is cut off, the rest goes out as the request with
    // the contexts, and the answer is delivered as the agent's.
    void wakePhraseSendsAgentRequest()
    {
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), true);
        fixture.llm.setAnswer(QStringLiteral("Es ist 14:30 Uhr."));
        const auto outcome = fixture.process(QStringLiteral("  Hey Quib, wie spät ist es\n"));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, CleanupOutcome::agentAnswer(QStringLiteral("Es ist 14:30 Uhr.")));
        // QVERIFY and QCOMPARE leave the test on failure, so first() below is not reached with an
        // empty list.
        QCOMPARE(fixture.llm.runs().size(), 1);
        QCOMPARE(fixture.llm.runs().first().task, LLMTask::agent);
        // "  Hey Quib, wie spät ist es\n" loses its outer whitespace, the wake phrase and the
        // comma, which leaves "wie spät ist es".
        QCOMPARE(fixture.llm.runs().first().prompt,
                 ScriptedLLMPostProcessor::agentPrompt(
                         QStringLiteral("wie spät ist es"), QStringLiteral("Vexlo"),
                         QStringLiteral("Zwischenablage"), QStringLiteral("App: Editor")));
    }

    // Only a wake phrase at the very start counts, and only with the agent switched on.
    void otherUtterancesAreCleanedUp_data()
    {
        QTest::addColumn<bool>("agentEnabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("agent off") << false << QStringLiteral("Hey Quib, wie spät ist es");
        QTest::newRow("wake phrase at the end") << true << QStringLiteral("wie spät ist es, Quib");
        // "Quibble" starts with the letters of "Quib", but another letter follows, so it is no
        // wake word.
        QTest::newRow("wake word inside a word") << true << QStringLiteral("Quibble mal kurz");
    }
    void otherUtterancesAreCleanedUp()
    {
        QFETCH(bool, agentEnabled);
        QFETCH(QString, text);
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), agentEnabled);
        const auto outcome = fixture.process(text);
        QVERIFY(outcome.succeeded());
        // No answer is scripted here; "cleaned" is what the scripted post-processor returns by
        // default.
        QCOMPARE(*outcome.value, CleanupOutcome::cleaned(QStringLiteral("cleaned")));
        QCOMPARE(fixture.llm.runs().size(), 1);
        QCOMPARE(fixture.llm.runs().first().task, LLMTask::cleanup);
        // The whole text is expected in the prompt: a wake word that does not trigger the agent
        // stays in.
        QCOMPARE(fixture.llm.runs().first().prompt,
                 CleanupPrompt::build(text, DictationStyle::none, CleanupLevel::medium,
                                      LLMTargetContext::general, QString(), QStringLiteral("Vexlo"),
                                      QStringLiteral("Zwischenablage"),
                                      QStringLiteral("App: Editor")));
    }

    void customPromptReachesTheCleanupPromptExceptHumanized()
    {
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("custom_prompt"), QStringLiteral("  Nur Kommas.  "));
        QVERIFY(fixture.process(QStringLiteral("hallo"), DictationStyle::formal).succeeded());
        QVERIFY(fixture.process(QStringLiteral("hallo"), DictationStyle::humanized).succeeded());
        const auto runs = fixture.llm.runs();
        QCOMPARE(runs.size(), 2);
        // The custom prompt loses its outer spaces and stands first, directly before the style
        // block. Runs are listed in call order, so 0 is formal and 1 is humanized.
        QVERIFY(runs[0].prompt.startsWith(QStringLiteral("Nur Kommas.\n\n<STYLE_INSTRUCTIONS>")));
        QVERIFY(runs[1].prompt.startsWith(CleanupPrompt::humanizerInstructions()));
        QVERIFY(!runs[1].prompt.contains(QStringLiteral("Nur Kommas.")));
    }

    // A failed agent request is told apart from a failed clean-up, whose error passes unchanged.
    void failuresKeepTheirKind()
    {
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), true);
        // Set once, the failure applies to both calls below; only the wake phrase makes their
        // errors differ.
        fixture.llm.setFailure(QStringLiteral("Groq: API-Key fehlt"));

        const auto agent = fixture.process(QStringLiteral("hey arvo, mach Licht an"));
        const auto agentError = agent.errorAs<LLMPostProcessing::AgentRequestError>();
        QVERIFY(agentError);
        // The wrapper shows the same text as its cause, so the user still reads the provider's
        // message.
        QCOMPARE(agentError->userText(), QStringLiteral("Groq: API-Key fehlt"));
        QCOMPARE(agentError->underlyingAs<TextError>()->userText(),
                 QStringLiteral("Groq: API-Key fehlt"));

        const auto cleanup = fixture.process(QStringLiteral("mach Licht an"));
        QVERIFY(!cleanup.errorAs<LLMPostProcessing::AgentRequestError>());
        QCOMPARE(cleanup.errorAs<TextError>()->userText(), QStringLiteral("Groq: API-Key fehlt"));
    }
};

QTEST_GUILESS_MAIN(TestLLMPostProcessing)
#include "TestLLMPostProcessing.moc"
