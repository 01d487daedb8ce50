// The provider probe with the real post-processor against a loopback chat-completions server and
// a clock the test sets.

#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "LoopbackHttpServer.h"
#include "StoredKey.h"
#include "core/llm/CleanupPrompt.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/llm/LLMProviderProbe.h"
#include "models/LLMError.h"
#include "support/SettingsStore.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Reads as `start` at the first call and `start + elapsed` from then on.
struct SteppingClock
{
    // Time between the first read and the later ones; a test sets it before the run.
    std::chrono::steady_clock::duration elapsed{};
    // Counts the reads, which picks the returned time and lets a test assert how often the probe
    // looked at the clock.
    int reads = 0;

    // The returned function captures `this`, so the SteppingClock must stay in place and outlive
    // the probe that uses it.
    LLMProviderProbe::Clock clock()
    {
        return [this]() {
            const std::chrono::steady_clock::time_point start{1000s};
            // The post-increment makes only the very first read return `start`. The count is not
            // reset, so a second run on the same fixture gets `start + elapsed` twice and measures
            // 0 ms; tests that run twice do not look at the time.
            return reads++ == 0 ? start : start + elapsed;
        };
    }
};

// Members are built from top to bottom and destroyed in reverse, so the order is a dependency
// order: the store needs the directory, and the processor needs the network, the store and the
// key. Moving the processor up would hand it references to members not yet constructed.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore store{directory.filePath(QStringLiteral("Vexlo.json"))};
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    StoredKey key{QStringLiteral("sk-probe")};
    // Tests change the store and the key after this point and expect the next run to follow them,
    // so neither may be read once and kept here.
    LLMPostProcessor processor{network, IntelligenceSettings(store), key.reader()};
    SteppingClock clock;

    Fixture()
    {
        server.start();
        store.setValue(QStringLiteral("llm_provider"), QStringLiteral("openai-compatible"));
        store.setValue(QStringLiteral("llm_base_url_openai-compatible"),
                       server.url("/v1").toString());
        // The two tasks get different model names, so the model in a request tells which road the
        // probe took: small for clean-up, large for the agent.
        store.setValue(QStringLiteral("llm_model_openai-compatible_cleanup"),
                       QStringLiteral("small"));
        store.setValue(QStringLiteral("llm_model_openai-compatible_agent"), QStringLiteral("large"));
        // Standing answer for any number of requests; the failure test replaces it.
        server.setHandler([](const LoopbackHttpServer::Request &) {
            return ChatCompletionsWire::answer(QStringLiteral("Das ist ein kurzer Test."));
        });
    }

    // Builds a new probe for each call but keeps processor and clock. The value is dereferenced
    // unchecked, which relies on the probe reporting failures as an Outcome and not as an error of
    // the task.
    LLMProviderProbe::Outcome run(const QString &sample = LLMProviderProbe::defaultSampleText())
    {
        LLMProviderProbe probe(processor, sample, clock.clock());
        return *awaitTask(probe.run()).value;
    }

    QString sentPrompt() const
    {
        // Looks at the newest request, so after two runs it is that of the second. At least one
        // request must have arrived, since constLast() needs a non-empty list.
        return ChatCompletionsWire::prompt(server.requests().constLast());
    }
    QString sentModel() const { return ChatCompletionsWire::model(server.requests().constLast()); }
};

// The prompt the probe should send on the clean-up road: no style, light level, general target and
// the three trailing optional values absent. Comparing whole prompts means that a probe passing
// anything else fails.
QString probeCleanupPrompt(const QString &text, const QString &customPrompt = QString())
{
    return CleanupPrompt::build(text, DictationStyle::none, CleanupLevel::light,
                                LLMTargetContext::general, customPrompt, std::nullopt, std::nullopt,
                                std::nullopt);
}

} // namespace

class TestLLMProviderProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsWholeMillisecondsUntilTheAnswer_data()
    {
        QTest::addColumn<qint64>("elapsedMicroseconds");
        QTest::addColumn<qint64>("milliseconds");
        // 1999600 µs are 1999.6 ms, which must give 1999 and not the rounded 2000. In the same way
        // 999 µs give 0.
        QTest::newRow("1.9996 s truncates") << qint64(1999600) << qint64(1999);
        QTest::newRow("exactly 2 s") << qint64(2000000) << qint64(2000);
        QTest::newRow("under a millisecond") << qint64(999) << qint64(0);
    }

    void reportsWholeMillisecondsUntilTheAnswer()
    {
        QFETCH(qint64, elapsedMicroseconds);
        QFETCH(qint64, milliseconds);
        Fixture fixture;
        fixture.clock.elapsed = std::chrono::microseconds(elapsedMicroseconds);
        QCOMPARE(fixture.run(), LLMProviderProbe::Outcome::success(milliseconds));
        // One read before the request and one after it. A third would not show in the
        // milliseconds, because the clock stands still after its second read.
        QCOMPARE(fixture.clock.reads, 2);
        QCOMPARE(fixture.server.requestCount(), 1);
    }

    void cleanupRoadWithPlainStyleAndLightLevel()
    {
        Fixture fixture;
        // Stored style, level and the clean-up switch do not matter.
        fixture.store.setValue(QStringLiteral("dictation_style"), QStringLiteral("formal"));
        fixture.store.setValue(QStringLiteral("llm_enabled"), false);
        // With the agent on, the default sample still takes the clean-up road, as it contains no
        // wake word.
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), true);
        QCOMPARE(fixture.run().kind, LLMProviderProbe::Outcome::Kind::success);
        QCOMPARE(fixture.sentModel(), QStringLiteral("small"));
        const QString prompt = fixture.sentPrompt();
        // Both sides come from CleanupPrompt::build, so this proves the arguments but not the
        // wording. The literal fragments below fix the wording.
        QCOMPARE(prompt, probeCleanupPrompt(LLMProviderProbe::defaultSampleText()));
        QVERIFY(prompt.startsWith(CleanupPrompt::defaultSystemInstructions()));
        QVERIFY(prompt.contains(QStringLiteral("<STYLE_INSTRUCTIONS>\nNutze den Cleanup-Standard. "
                                               "Bleib nah am Original und ändere "
                                               "nur, was nötig ist.\n</STYLE_INSTRUCTIONS>")));
        QVERIFY(prompt.contains(QStringLiteral(
                "<CLEANUP_INSTRUCTIONS>\nCleanup leicht: entferne klare Stocker (ähm, äh, uhh), "
                "behalte Füllwörter wie 'halt', 'eigentlich', 'irgendwie'. Wiederholungen am "
                "Satzanfang glätten, nicht ganze Sätze umschreiben.\n</CLEANUP_INSTRUCTIONS>\n\n"
                "<CUSTOM_VOCABULARY>\n\n</CUSTOM_VOCABULARY>")));
        QVERIFY(prompt.endsWith(
                QStringLiteral("<TRANSCRIPT>\nähm also das ist ein kurzer test\n</TRANSCRIPT>")));
    }

    void customPromptReplacesTheInstructionsUnlessBlank()
    {
        Fixture fixture;
        // A prompt of blanks counts as none, so the default instructions stay.
        fixture.store.setValue(QStringLiteral("custom_prompt"), QStringLiteral(" \n\t "));
        fixture.run();
        QVERIFY(fixture.sentPrompt().startsWith(CleanupPrompt::defaultSystemInstructions()));
        // Changed between two runs of the same processor: the new text must apply at once, and its
        // outer blanks must be gone from the prompt.
        fixture.store.setValue(QStringLiteral("custom_prompt"), QStringLiteral(" Nur Kommas. "));
        fixture.run();
        QCOMPARE(fixture.sentPrompt(),
                 probeCleanupPrompt(LLMProviderProbe::defaultSampleText(),
                                    QStringLiteral("Nur Kommas.")));
    }

    void wakeWordTakesTheAgentRoadOnlyWithTheAgentOn()
    {
        Fixture fixture;
        const QString sample = QStringLiteral("Hey Arvo, wie spät ist es?");
        // The agent is not switched on yet, so the wake word is ordinary text and reaches the
        // clean-up prompt with the rest of the sample.
        fixture.run(sample);
        QCOMPARE(fixture.sentModel(), QStringLiteral("small"));
        QCOMPARE(fixture.sentPrompt(), probeCleanupPrompt(sample));

        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), true);
        QCOMPARE(fixture.run(sample).kind, LLMProviderProbe::Outcome::Kind::success);
        QCOMPARE(fixture.sentModel(), QStringLiteral("large"));
        // The wake word, the comma and the space after it are cut off, so "Hey Arvo, wie spät ist
        // es?" leaves "wie spät ist es?" as the request.
        QCOMPARE(fixture.sentPrompt(),
                 fixture.processor.buildAgentPrompt(QStringLiteral("wie spät ist es?"),
                                                    std::nullopt, std::nullopt, std::nullopt));
    }

    void blankSampleSendsNothing()
    {
        Fixture fixture;
        QCOMPARE(fixture.run(QStringLiteral(" \n ")), LLMProviderProbe::Outcome::success(0));
        // Counts connections and not requests, so even opening a socket for a blank sample would
        // fail.
        QCOMPARE(fixture.server.connectionCount(), 0);
    }

    void failuresCarryTheProviderText_data()
    {
        QTest::addColumn<bool>("agent");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("payload");
        // Zero for the missing key: that failure has to come before anything is sent.
        QTest::addColumn<int>("requests");
        QTest::newRow("missing key") << false << false
                                     << "OpenAI-kompatibel: API-Key fehlt — in den "
                                        "KI-Einstellungen hinterlegen."
                                     << 0;
        QTest::newRow("failing clean-up") << false << true << "OpenAI-kompatibel: overloaded" << 1;
        QTest::newRow("failing agent request")
                << true << true << "OpenAI-kompatibel: overloaded" << 1;
    }

    void failuresCarryTheProviderText()
    {
        QFETCH(bool, agent);
        QFETCH(bool, withKey);
        QFETCH(QString, payload);
        QFETCH(int, requests);
        Fixture fixture;
        if (!withKey)
            fixture.key.key = std::nullopt;
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), agent);
        // The message inside the JSON body must reach the user behind the provider's name, giving
        // "OpenAI-kompatibel: overloaded".
        fixture.server.setHandler([](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::Response::json(R"({"error":{"message":"overloaded"}})", 500);
        });
        // The payload decides which error is expected: the text about the API key belongs to
        // providerNotAvailable, the other to processFailed. userText() then gives the sentence the
        // outcome carries.
        const QString expected = payload.contains(QStringLiteral("API-Key"))
                ? LLMError::providerNotAvailable(payload).userText()
                : LLMError::processFailed(payload).userText();
        // "Quib" is one of the default wake words, so this sample takes the agent road when the
        // agent is on; "test" stays with clean-up.
        QCOMPARE(fixture.run(agent ? QStringLiteral("Quib, Wetter?") : QStringLiteral("test")),
                 LLMProviderProbe::Outcome::failure(expected));
        QCOMPARE(fixture.server.requestCount(), requests);
        // An invalid value means nothing was stored: the probe must not switch the clean-up on or
        // off as a side effect.
        QCOMPARE(fixture.store.value(QStringLiteral("llm_enabled")).isValid(), false);
    }
};

QTEST_GUILESS_MAIN(TestLLMProviderProbe)
#include "TestLLMProviderProbe.moc"
