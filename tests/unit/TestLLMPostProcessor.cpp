// The post-processor against a chat-completions server on loopback, a fake codex program and the
// key reader the self-test would pass: which prompt reaches which provider, and what comes back.

#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "FakeProgram.h"
#include "LoopbackHttpServer.h"
#include "StoredKey.h"
#include "core/llm/CleanupPrompt.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/llm/LLMPrompts.h"
#include "models/LLMError.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the real post-processor against a local HTTP server, so tests check both the outcome and
// the request that arrived. The constructor starts the server and points the settings at it; a
// test then adjusts settings, key or program, queues the answers it needs and calls process(),
// which waits for the outcome. Afterwards lastPrompt() and lastModel() read the latest request
// back. Tests of refused input instead check that no connection was opened.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore store{directory.filePath(QStringLiteral("Vexlo.json"))};
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    StoredKey key{QStringLiteral("sk-test")};
    std::optional<QString> codexPath;
    // Declared last because it is built from the members above, and so it is destroyed before
    // them. The locator also holds a pointer to this fixture.
    LLMPostProcessor processor{network, IntelligenceSettings(store), key.reader(), locator()};

    Fixture()
    {
        // The server starts first, so that the base URL stored below is that of a running server.
        server.start();
        // The key without a task suffix applies to every task; some tests override it for clean-up
        // alone with llm_provider_cleanup.
        store.setValue(QStringLiteral("llm_provider"), QStringLiteral("openai-compatible"));
        store.setValue(QStringLiteral("llm_base_url_openai-compatible"),
                       server.url("/v1/").toString());
        // Each task gets its own model name, so the model in a request tells which task sent it:
        // "model-agent" can only come from the agent setting.
        for (const char *task : {"cleanup", "improve", "agent"})
            store.setValue(QStringLiteral("llm_model_openai-compatible_") + QLatin1String(task),
                           QStringLiteral("model-") + QLatin1String(task));
    }

    LLMBackendFactory::ExecutableLocator locator()
    {
        // Reads codexPath at each call instead of copying it, so a path set later is found by the
        // same processor. Any name other than "codex" counts as not installed.
        return [this](const QString &name) -> std::optional<QString> {
            return name == QStringLiteral("codex") ? codexPath : std::nullopt;
        };
    }

    TaskOutcome<CleanupOutcome> process(const QString &text)
    {
        // The tests that compare a whole clean-up prompt repeat these arguments, so both places
        // must change together.
        return awaitTask(processor.process(text, DictationStyle::casual, CleanupLevel::high,
                                           LLMTargetContext::claudeCode, QStringLiteral("Zivoza"),
                                           QStringLiteral("Zwischenablage"),
                                           QStringLiteral("Fenster: Editor")));
    }

    QString lastPrompt() const
    {
        // Needs at least one received request, since constLast() must not be called on an empty
        // list. Callers use it after a process(), transform() or translateText() that reached the
        // server.
        return ChatCompletionsWire::prompt(server.requests().constLast());
    }
    QString lastModel() const { return ChatCompletionsWire::model(server.requests().constLast()); }
};

// One scoped change of the environment the desktop's language preference is read from.
class LanguageEnvironment
{
public:
    // Clears all four variables before setting LANGUAGE, so the result depends on the given list
    // and not on the machine running the tests. The environment belongs to the whole process,
    // hence the restore in the destructor.
    explicit LanguageEnvironment(const QByteArray &languages)
    {
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // qgetenv() gives an empty array both for an unset variable and for one set to
            // nothing; the extra flag keeps the two apart for the restore.
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("LANGUAGE", languages);
    }
    ~LanguageEnvironment()
    {
        for (const Saved &saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

private:
    struct Saved
    {
        // A bare pointer is enough because the names are string literals, which live as long as
        // the program.
        const char *name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};

} // namespace

class TestLLMPostProcessor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupSendsTheCleanupPromptAndCleansTheAnswer()
    {
        Fixture fixture;
        // The answer loses its outer line feeds and then the quotes around it, leaving "Hallo,
        // Welt."
        fixture.server.enqueue(ChatCompletionsWire::answer(QStringLiteral("\n\"Hallo, Welt.\"\n")));
        const auto outcome = fixture.process(QStringLiteral("  ähm hallo welt \n"));

        QCOMPARE(outcome.value, CleanupOutcome::cleaned(QStringLiteral("Hallo, Welt.")));
        QCOMPARE(fixture.server.requestCount(), 1);
        const LoopbackHttpServer::Request request = fixture.server.requests().constFirst();
        // The stored base URL ends in "/v1/", and the endpoint is joined to it without a doubled
        // slash.
        QCOMPARE(request.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer sk-test"));
        QCOMPARE(fixture.lastModel(), QStringLiteral("model-cleanup"));
        // Only the outer whitespace is gone from the transcript. The filler "ähm" still reaches
        // the model, whose job it is to remove it.
        QCOMPARE(fixture.lastPrompt(),
                 CleanupPrompt::build(QStringLiteral("ähm hallo welt"), DictationStyle::casual,
                                      CleanupLevel::high, LLMTargetContext::claudeCode, QString(),
                                      QStringLiteral("Zivoza"), QStringLiteral("Zwischenablage"),
                                      QStringLiteral("Fenster: Editor")));
        // The key double notes every service it is asked for: one request means exactly one
        // lookup, under the entry of the provider in use.
        QCOMPARE(fixture.key.services, QStringList{SecretsStore::openAICompatible().service()});
    }

    void blankTranscriptIsNotSent()
    {
        Fixture fixture;
        QCOMPARE(fixture.process(QStringLiteral("   ")).value,
                 CleanupOutcome::cleaned(QStringLiteral("   ")));
        // Counting connections is stricter than counting requests: the server was not even
        // contacted.
        QCOMPARE(fixture.server.connectionCount(), 0);
    }

    void agentRequest_data()
    {
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("request");
        QTest::newRow("lower case with comma") << "hey arvo, wie spät ist es in Tokio?"
                                               << "wie spät ist es in Tokio?";
        // A wake phrase with nothing after it still goes to the agent, with an empty request. This
        // differs from a blank transcript, which is returned unsent.
        QTest::newRow("wake words alone") << "Hey Arvo"
                                          << "";
        // "Quib" works without "Hey", and the colon after it is cut off just like a comma.
        QTest::newRow("short wake word") << "Quib: Wetter morgen"
                                         << "Wetter morgen";
    }

    void agentRequest()
    {
        QFETCH(QString, transcript);
        QFETCH(QString, request);
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), true);
        // The interface language sets the answer language: "hr" becomes "Croatian" in the prompt,
        // although the transcript is German.
        fixture.store.setValue(QStringLiteral("app_language"), QStringLiteral("hr"));
        fixture.server.enqueue(ChatCompletionsWire::answer(QStringLiteral("Es ist 22 Uhr.")));
        const auto outcome = fixture.process(transcript);

        QCOMPARE(outcome.value, CleanupOutcome::agentAnswer(QStringLiteral("Es ist 22 Uhr.")));
        QCOMPARE(fixture.lastModel(), QStringLiteral("model-agent"));
        const QString prompt = fixture.lastPrompt();
        QVERIFY(prompt.contains(QStringLiteral("exclusively in Croatian, regardless")));
        QVERIFY(prompt.contains(
                QStringLiteral("<CUSTOM_VOCABULARY>\nZivoza\n</CUSTOM_VOCABULARY>")));
        QVERIFY(prompt.contains(
                QStringLiteral("<CLIPBOARD_CONTEXT>\nZwischenablage\n</CLIPBOARD_CONTEXT>")));
        QVERIFY(prompt.contains(QStringLiteral(
                "<CURRENT_WINDOW_CONTEXT>\nFenster: Editor\n</CURRENT_WINDOW_CONTEXT>")));
        // The request block must close the prompt, after all the contexts. For the bare wake
        // phrase it holds just an empty line.
        QVERIFY(prompt.endsWith(QStringLiteral("\n\n<REQUEST>\n") + request
                                + QStringLiteral("\n</REQUEST>")));
    }

    void noAgentRequest_data()
    {
        QTest::addColumn<bool>("agentEnabled");
        QTest::addColumn<QString>("wakeWords");
        QTest::addColumn<QString>("transcript");
        QTest::newRow("agent off") << false << ""
                                   << "Hey Arvo, wie spät ist es?";
        // Matching stops at word boundaries: after "Quib" comes a "b", so this sentence is
        // ordinary dictation.
        QTest::newRow("wake word followed by a letter") << true << ""
                                                        << "Quibble ist ein Wort";
        // Nothing but blanks stands between these commas, so the setting yields no wake word of
        // its own. "Quibble" must then still count as an ordinary word.
        QTest::newRow("only commas falls back to the defaults") << true << " , ,"
                                                                << "Quibble";
        // "Hey Arvo" triggers the agent by default, but a list of one's own replaces the defaults
        // instead of adding to them.
        QTest::newRow("own wake words replace the defaults") << true << "Computer"
                                                             << "Hey Arvo, hallo";
    }

    void noAgentRequest()
    {
        QFETCH(bool, agentEnabled);
        QFETCH(QString, wakeWords);
        QFETCH(QString, transcript);
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), agentEnabled);
        fixture.store.setValue(QStringLiteral("voice_agent_wake_words"), wakeWords);
        fixture.server.enqueue(ChatCompletionsWire::answer(QStringLiteral("Sauber.")));
        QCOMPARE(fixture.process(transcript).value,
                 CleanupOutcome::cleaned(QStringLiteral("Sauber.")));
        // The model confirms the route: a request by way of the agent would have carried
        // "model-agent".
        QCOMPARE(fixture.lastModel(), QStringLiteral("model-cleanup"));
    }

    void agentAnswerLanguageFollowsTheInterface_data()
    {
        QTest::addColumn<QString>("appLanguage");
        QTest::addColumn<QByteArray>("desktopLanguages");
        QTest::addColumn<QString>("answerLanguage");
        // An explicit choice wins: the desktop asks for French, yet the answer language is German.
        QTest::newRow("German") << "de" << QByteArray("fr") << "German";
        // The desktop list is tried in order: "ja" has no interface translation and is passed
        // over, so "fr" decides.
        QTest::newRow("system, supported") << "system" << QByteArray("ja:fr") << "French";
        // If no entry of the list is supported, German is the fallback.
        QTest::newRow("system, unsupported") << "system" << QByteArray("ja:ko") << "German";
    }

    void agentAnswerLanguageFollowsTheInterface()
    {
        QFETCH(QString, appLanguage);
        QFETCH(QByteArray, desktopLanguages);
        QFETCH(QString, answerLanguage);
        // Created before the fixture, so the variables are already in place when the processor is
        // built, and they are restored only after the fixture is gone.
        const LanguageEnvironment environment(desktopLanguages);
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("app_language"), appLanguage);
        // The prompt is built directly, without a request, so no answer is queued. The words on
        // both sides of the language name make sure that it is matched whole.
        QVERIFY(fixture.processor.buildAgentPrompt(QStringLiteral("x"), {}, {}, {})
                        .contains(QStringLiteral(" exclusively in ") + answerLanguage
                                  + QStringLiteral(", regardless")));
    }

    void failedAgentRequestIsWrapped()
    {
        Fixture fixture;
        fixture.store.setValue(QStringLiteral("voice_agent_enabled"), true);
        // The message is taken from the JSON body of the 503 reply and prefixed with the
        // provider's display name, which gives "OpenAI-kompatibel: model overloaded".
        fixture.server.enqueue(LoopbackHttpServer::Response::json(
                R"({"error":{"message":"model overloaded"}})", 503));
        const auto outcome = fixture.process(QStringLiteral("Hey Quib, wie spät?"));
        const auto error = outcome.errorAs<LLMPostProcessing::AgentRequestError>();
        QVERIFY(error);
        // The wrapper keeps the original LLMError, so callers can tell that the agent failed and
        // still find out why.
        const auto underlying = error->underlyingAs<LLMError>();
        QCOMPARE(underlying,
                 LLMError::processFailed(QStringLiteral("OpenAI-kompatibel: model overloaded")));
        QCOMPARE(error->userText(), underlying->userText());
    }

    void transformAndTranslationRunOnTheImproveProvider()
    {
        Fixture fixture;
        // Answers are served in the order they were queued: the first goes to the transform, the
        // second to the translation.
        fixture.server.enqueue(ChatCompletionsWire::answer(QStringLiteral("- eins\n- zwei")));
        fixture.server.enqueue(ChatCompletionsWire::answer(QStringLiteral("can you take a look")));

        // Text and command are both trimmed before they enter the prompt. The line feed inside the
        // answer survives, because only its ends are cleaned.
        QCOMPARE(awaitTask(fixture.processor.transform(QStringLiteral(" eins zwei\n"),
                                                       QStringLiteral("\tals Liste ")))
                         .value,
                 QStringLiteral("- eins\n- zwei"));
        QCOMPARE(fixture.lastModel(), QStringLiteral("model-improve"));
        QCOMPARE(fixture.lastPrompt(),
                 LLMPrompts::transformPrompt(QStringLiteral("eins zwei"),
                                             QStringLiteral("als Liste")));

        // Translation has no model setting of its own; it shares the improve task's model with
        // transform().
        QCOMPARE(
                awaitTask(fixture.processor.translateText(QStringLiteral(" kannst du mal schauen "),
                                                          QStringLiteral(" Englisch ")))
                        .value,
                QStringLiteral("can you take a look"));
        QCOMPARE(fixture.lastModel(), QStringLiteral("model-improve"));
        QCOMPARE(fixture.lastPrompt(),
                 LLMPrompts::translationPrompt(QStringLiteral("kannst du mal schauen"),
                                               QStringLiteral("Englisch")));
    }

    void blankInputIsRefusedWithoutARequest_data()
    {
        QTest::addColumn<bool>("translate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("second"); // the command or the language name
        QTest::newRow("transform, blank text") << false << " \n"
                                               << "kürzer";
        QTest::newRow("transform, blank command") << false << "Text"
                                                  << "\t";
        QTest::newRow("translate, blank text") << true << "  "
                                               << "Englisch";
        QTest::newRow("translate, blank language") << true << "Text"
                                                   << " ";
    }

    void blankInputIsRefusedWithoutARequest()
    {
        QFETCH(bool, translate);
        QFETCH(QString, text);
        QFETCH(QString, second);
        Fixture fixture;
        // The column "second" is the target language for translateText() and the command for
        // transform(), so one table covers both methods.
        const auto outcome = translate ? awaitTask(fixture.processor.translateText(text, second))
                                       : awaitTask(fixture.processor.transform(text, second));
        // Blank input is reported with the same error as an empty answer from a provider. This
        // differs from process(), which hands blank text back as a success.
        QCOMPARE(outcome.errorAs<LLMError>(), LLMError::emptyResponse());
        QCOMPARE(fixture.server.connectionCount(), 0);
        // The input is checked before the key is looked up, so a refused call does not touch the
        // key store either.
        QVERIFY(fixture.key.services.isEmpty());
    }

    void answerOfOnlyQuotesIsEmpty()
    {
        Fixture fixture;
        // Once blanks and quotes are stripped from both ends nothing is left. That is an error,
        // not a clean-up to empty text, so the dictated words are not replaced by nothing.
        fixture.server.enqueue(ChatCompletionsWire::answer(QStringLiteral(" \"\" \" ")));
        QCOMPARE(fixture.process(QStringLiteral("hallo")).errorAs<LLMError>(),
                 LLMError::emptyResponse());
    }

    // Settings, key and program are read at every request: installing codex needs no restart.
    void codexIsFoundOnceInstalled()
    {
        Fixture fixture;
        // Overrides the provider for clean-up alone; the general setting still names the HTTP
        // server, which must stay unused here.
        fixture.store.setValue(QStringLiteral("llm_provider_cleanup"), QStringLiteral("codex-cli"));
        const QString expected = QStringLiteral(
                "`codex` ist nicht installiert oder liegt an einem ungewöhnlichen Ort.");
        QCOMPARE(fixture.process(QStringLiteral("hallo")).errorAs<LLMError>(),
                 LLMError::providerNotAvailable(expected));
        // A repeated call fails in the same way as long as codexPath is empty.
        QCOMPARE(fixture.process(QStringLiteral("hallo")).errorAs<LLMError>(),
                 LLMError::providerNotAvailable(expected));

        FakeProgram codex(fixture.directory.path(), QStringLiteral("codex"));
        codex.setRecordStandardInput(true);
        // Walks through its arguments and, at "-o", writes "Hallo." into the file named by the
        // next one. Nothing goes to standard output, so the answer has to come from that file.
        codex.setScript(QStringLiteral(
                "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && printf 'Hallo.' > \"$2\"; shift; done"));
        QVERIFY(codex.install());
        // Setting the path is all it takes: the same processor asks the locator again at its next
        // request.
        fixture.codexPath = codex.path();

        QCOMPARE(fixture.process(QStringLiteral("hallo")).value,
                 CleanupOutcome::cleaned(QStringLiteral("Hallo.")));
        QVERIFY(codex.arguments().startsWith(QStringLiteral("exec")));
        // The prompt travels over standard input, not as an argument, and is the same one the HTTP
        // providers get for these settings.
        QCOMPARE(QString::fromUtf8(codex.standardInput()),
                 CleanupPrompt::build(QStringLiteral("hallo"), DictationStyle::casual,
                                      CleanupLevel::high, LLMTargetContext::claudeCode, QString(),
                                      QStringLiteral("Zivoza"), QStringLiteral("Zwischenablage"),
                                      QStringLiteral("Fenster: Editor")));
        QCOMPARE(fixture.server.connectionCount(), 0);
    }

    void providerSetupProblems_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("baseURL");
        QTest::addColumn<QString>("expected");
        // Key and base URL are both wrong here, and the error names the key, so for this provider
        // the key is checked first.
        QTest::newRow("anthropic: the missing key wins over the base URL")
                << "anthropic-api"
                << "kein Endpoint"
                << "Claude API (Anthropic-Key): API-Key fehlt — in den KI-Einstellungen "
                   "hinterlegen.";
        // An empty base URL means that the test leaves the setting unwritten.
        QTest::newRow("groq: missing key")
                << "groq"
                << ""
                << "Groq: API-Key fehlt — in den KI-Einstellungen hinterlegen.";
        QTest::newRow("openai-compatible: the base URL before the key")
                << "openai-compatible"
                << "file:///etc"
                << "OpenAI-kompatibel: file:///etc ist keine gültige Endpoint-URL.";
    }

    void providerSetupProblems()
    {
        QFETCH(QString, provider);
        QFETCH(QString, baseURL);
        QFETCH(QString, expected);
        Fixture fixture;
        // The reader was handed to the processor earlier, but it looks at this member when called,
        // so the key is missing from now on.
        fixture.key.key = std::nullopt;
        fixture.store.setValue(QStringLiteral("llm_provider_cleanup"), provider);
        if (!baseURL.isEmpty())
            fixture.store.setValue(QStringLiteral("llm_base_url_") + provider, baseURL);
        QCOMPARE(fixture.process(QStringLiteral("hallo")).errorAs<LLMError>(),
                 LLMError::providerNotAvailable(expected));
        // Setup problems are found before any network traffic, so no connection is opened.
        QCOMPARE(fixture.server.connectionCount(), 0);
    }
};

// The tests need an event loop for network and processes but no windows, so the main function
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestLLMPostProcessor)
#include "TestLLMPostProcessor.moc"
