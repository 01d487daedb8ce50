/*
 * Checks how LLMModelDiscovery obtains a provider's model list and what it makes of it. The first
 * tests hand fixed JSON to the three parsers and compare filters, order, reasoning marks and
 * failure texts. The later ones run the whole fetch through Fixture, which puts the base URLs on a
 * loopback server, supplies the key and answers the program lookup; where needed they queue a
 * reply or install a fake codex program first, then look at the result and at what was sent. The
 * last one also follows the list into the settings.
 */
#include "AwaitTask.h"
#include "FakeProgram.h"
#include "LoopbackHttpServer.h"
#include "StoredKey.h"
#include "core/llm/LLMModelDiscovery.h"
#include "models/LLMError.h"
#include "models/LLMModelCatalog.h"
#include "support/SettingsStore.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Options = QList<LLMModelOption>;

// Builds an expected entry. Without a name the id doubles as display name, so option("m") stands
// for id m, name m and no reasoning.
LLMModelOption option(const QString &id, bool reasoning = false, const QString &name = QString())
{
    return {id, name.isEmpty() ? id : name, reasoning};
}

// Reduces a list to its ids, for checks of order in which names and reasoning marks play no part.
QStringList ids(const Options &options)
{
    QStringList result;
    for (const LLMModelOption &entry : options)
        result.append(entry.id);
    return result;
}

// The failure text of a list that does not decode, or an empty text when it decodes.
QString unreadableText(const std::function<void()> &parse)
{
    try {
        parse();
    } catch (const LLMError &error) {
        // An error without payload reads like success here, which is why the callers check how the
        // text begins: an empty text fails that check.
        return error.payload().value_or(QString());
    }
    return QString();
}

// A provider setup on loopback: the base URLs point at the server, keys come from a map of
// secrets-store services, and the codex program is wherever the test put it.
struct Fixture
{
    // Declared before store, which takes its path from it, and therefore destroyed after it.
    QTemporaryDir directory;
    SettingsStore store{directory.filePath(QStringLiteral("Vexlo.json"))};
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    StoredKey key{QStringLiteral("key-1")};
    // Unset means codex is not found. The locator reads it at the time of the call, so a test may
    // set it after building the fixture.
    std::optional<QString> codexPath;
    int locatorCalls = 0;

    Fixture()
    {
        server.start();
        for (const char *provider : {"groq", "openai-compatible", "anthropic-api", "ollama"})
            store.setValue(QStringLiteral("llm_base_url_") + QLatin1String(provider),
                           server.url(QStringLiteral("/v1/")).toString());
    }

    // Runs one discovery to its end, either plain or with storing. The parameter store hides the
    // member of that name, hence this->store below. Settings, reader and locator are locals, which
    // suffices because awaitTask() waits before they go out of scope.
    TaskOutcome<Options> fetch(LLMProviderKind provider, bool store = false)
    {
        LLMBackendFactory::KeyReader reader = key.reader();
        LLMBackendFactory::ExecutableLocator locator = [this](const QString &name) {
            ++locatorCalls;
            return name == QStringLiteral("codex") ? codexPath : std::nullopt;
        };
        const IntelligenceSettings settings(this->store);
        return store
                ? awaitTask(LLMModelDiscovery::fetchAndStore(provider, settings, network, reader,
                                                             locator))
                : awaitTask(LLMModelDiscovery::fetch(provider, settings, network, reader, locator));
    }

    // constLast() needs a non-empty list, so this is for use after a fetch that reached the
    // server.
    LoopbackHttpServer::Request request() const { return server.requests().constLast(); }
};

// Gives the error in its developer form, such as processFailed("Groq: HTTP 500"), so that kind and
// text are compared in one go. A success or another kind of exception yields a text that matches
// no expected row.
QString failureText(const TaskOutcome<Options> &outcome)
{
    const auto error = outcome.errorAs<LLMError>();
    return error ? error->developerText() : QStringLiteral("no LLMError");
}

} // namespace

class TestLLMModelDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groqDropsNonChatModelsAndMarksGptOss()
    {
        // Nine ids, six of which Groq's list must lose whatever their case: two whisper models,
        // tts, orpheus, guard and compound.
        const QByteArray body = R"({"data":[
            {"id":"whisper-large-v3"}, {"id":"Distil-Whisper-EN"}, {"id":"playai-tts"},
            {"id":"canopylabs/orpheus-v1"}, {"id":"meta-llama/llama-guard-4-12b"},
            {"id":"groq/Compound-mini"}, {"id":"openai/gpt-oss-120b"},
            {"id":"OPENAI/GPT-OSS-20B"}, {"id":"llama-3.3-70b-versatile"}]})";
        // The name filter ignores case, yet the reasoning mark does not: OPENAI/GPT-OSS-20B stays
        // unmarked while openai/gpt-oss-120b is marked. In the order 20 comes before 120, as
        // numbers and not as text.
        QCOMPARE(LLMModelDiscovery::parseOpenAICompatible(body, LLMProviderKind::groq),
                 (Options{option("llama-3.3-70b-versatile"), option("OPENAI/GPT-OSS-20B"),
                          option("openai/gpt-oss-120b", true)}));

        // Other servers keep every id, none with reasoning.
        for (const LLMProviderKind provider :
             {LLMProviderKind::openAICompatible, LLMProviderKind::ollama}) {
            // The same body without Groq's filter: all nine entries survive, whisper and tts
            // included.
            const Options options = LLMModelDiscovery::parseOpenAICompatible(body, provider);
            QCOMPARE(options.size(), 9);
            QVERIFY(std::none_of(options.cbegin(), options.cend(), [](const LLMModelOption &entry) {
                return entry.supportsReasoning;
            }));
        }
    }

    void activeAndContextWindowFilter_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plain") << QByteArray(R"({"id":"m"})") << true;
        QTest::newRow("active") << QByteArray(R"({"id":"m","active":true})") << true;
        QTest::newRow("inactive") << QByteArray(R"({"id":"m","active":false})") << false;
        // Only a JSON false removes a model; the text "false" is no such value and is passed over.
        QTest::newRow("active as text") << QByteArray(R"({"id":"m","active":"false"})") << true;
        QTest::newRow("window 8192") << QByteArray(R"({"id":"m","context_window":8192})") << false;
        // The smallest window kept is 16384: 16383 is one too few, and the next row is just
        // enough.
        QTest::newRow("window 16383")
                << QByteArray(R"({"id":"m","context_window":16383})") << false;
        QTest::newRow("window 16384") << QByteArray(R"({"id":"m","context_window":16384})") << true;
        // Read as a number, 8192 would be too small. As text it is ignored, and null is treated
        // the same way below.
        QTest::newRow("window as text")
                << QByteArray(R"({"id":"m","context_window":"8192"})") << true;
        QTest::newRow("window null") << QByteArray(R"({"id":"m","context_window":null})") << true;
    }

    void activeAndContextWindowFilter()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, kept);
        const Options options = LLMModelDiscovery::parseOpenAICompatible(
                R"({"data":[)" + entry + "]}", LLMProviderKind::openAICompatible);
        QCOMPARE(options.size(), kept ? 1 : 0);
    }

    void listIsInFileManagerOrder()
    {
        // Digits compare as numbers and letters without case, so Beta-2 comes before beta-10 and
        // model-9 before model-10, where plain text order would put model-10 ahead of model-9.
        const QByteArray body = R"({"data":[{"id":"model-10"},{"id":"Model-9"},{"id":"alpha"},
            {"id":"model-9"},{"id":"Beta-2"},{"id":"beta-10"}]})";
        // Equal ids under the comparison ("Model-9", "model-9") keep the response's order.
        QCOMPARE(ids(LLMModelDiscovery::parseOpenAICompatible(body, LLMProviderKind::ollama)),
                 (QStringList{"alpha", "Beta-2", "beta-10", "Model-9", "model-9", "model-10"}));
    }

    void openAIShapeFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("no data") << QByteArray(R"({"models":[]})");
        QTest::newRow("data not a list") << QByteArray(R"({"data":{}})");
        // One bad entry spoils the list: the readable "a" before it must not come back as a
        // partial result.
        QTest::newRow("entry without id") << QByteArray(R"({"data":[{"id":"a"},{"name":"b"}]})");
        QTest::newRow("id a number") << QByteArray(R"({"data":[{"id":4}]})");
    }

    void openAIShapeFailures()
    {
        QFETCH(QByteArray, body);
        const QString text = unreadableText([&body]() {
            LLMModelDiscovery::parseOpenAICompatible(body, LLMProviderKind::ollama);
        });
        // Fixes the provider name and the sentence around the parentheses; the detail between them
        // is left open.
        QVERIFY2(text.startsWith(QStringLiteral("Ollama (lokal): Modell-Liste nicht lesbar ("))
                         && text.endsWith(QStringLiteral(").")),
                 qPrintable(text));
    }

    void emptyListsAreNoFailure()
    {
        QCOMPARE(LLMModelDiscovery::parseOpenAICompatible(R"({"data":[]})", LLMProviderKind::groq),
                 Options());
        // Here the list is emptied by the Groq filter and not by the server, and that is still no
        // error.
        QCOMPARE(LLMModelDiscovery::parseOpenAICompatible(R"({"data":[{"id":"whisper-1"}]})",
                                                          LLMProviderKind::groq),
                 Options());
        QCOMPARE(LLMModelDiscovery::parseAnthropic(R"({"data":[]})"), Options());
        // The entry is well formed but has no visibility, so it is left out rather than refused.
        QCOMPARE(LLMModelDiscovery::parseCodex(R"({"models":[{"slug":"a"}]})"), Options());
    }

    void anthropicEntries_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reasoning");
        // The four levels that must all be supported. There is no comma at either end, so each row
        // adds the separators it needs.
        const QByteArray all = R"("low":{"supported":true},"medium":{"supported":true},)"
                               R"("high":{"supported":true},"max":{"supported":true})";
        QTest::newRow("no display name")
                << QByteArray(R"({"id":"claude-x"})") << "claude-x" << false;
        QTest::newRow("display name")
                << QByteArray(R"({"id":"claude-x","display_name":"Claude X"})") << "Claude X"
                << false;
        QTest::newRow("capabilities without effort")
                << QByteArray(R"({"id":"c","capabilities":{"vision":{"supported":true}}})") << "c"
                << false;
        // Effort is supported and lists no levels at all, which is enough for reasoning; single
        // levels matter once some are given.
        QTest::newRow("effort without levels")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true}}})") << "c"
                << true;
        QTest::newRow("all four levels") << QByteArray(
                R"({"id":"c","capabilities":{"effort":{"supported":true,)" + all + "}}}")
                                         << "c" << true;
        // With some levels given, all four have to be there: low, medium and high without max do
        // not count as reasoning.
        QTest::newRow("max missing")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)"
                              R"("low":{"supported":true},"medium":{"supported":true},)"
                              R"("high":{"supported":true}}}})")
                << "c" << false;
        QTest::newRow("max unsupported")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)"
                              R"("low":{"supported":true},"medium":{"supported":true},)"
                              R"("high":{"supported":true},"max":{"supported":false}}}})")
                << "c" << false;
        // xhigh is not among the four, so its false changes nothing.
        QTest::newRow("a further level unsupported")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)" + all
                              + R"(,"xhigh":{"supported":false}}}})")
                << "c" << true;
        // A text among the levels and an object without "supported" are skipped; they neither fail
        // the list nor cost the mark.
        QTest::newRow("oddly shaped level skipped")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)" + all
                              + R"(,"notes":"x","xhigh":{"on":1}}}})")
                << "c" << true;
        // The flag of effort itself comes first: four supported levels do not help when it is
        // false.
        QTest::newRow("effort unsupported") << QByteArray(
                R"({"id":"c","capabilities":{"effort":{"supported":false,)" + all + "}}}")
                                            << "c" << false;
        // A text is not true, so the mark is withheld, but the entry still parses.
        QTest::newRow("effort supported as text")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":"yes"}}})") << "c"
                << false;
    }

    void anthropicEntries()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        QFETCH(bool, reasoning);
        const Options options = LLMModelDiscovery::parseAnthropic(R"({"data":[)" + entry + "]}");
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.constFirst().displayName, name);
        QCOMPARE(options.constFirst().supportsReasoning, reasoning);
    }

    void anthropicKeepsTheResponseOrder()
    {
        // Unlike the OpenAI-shaped list, this one is not sorted: z-2 stays first and a-10 stays
        // ahead of a-9.
        QCOMPARE(ids(LLMModelDiscovery::parseAnthropic(
                         R"({"data":[{"id":"z-2"},{"id":"a-10"},{"id":"a-9"}],"has_more":false})")),
                 (QStringList{"z-2", "a-10", "a-9"}));
    }

    void anthropicShapeFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("display name a number")
                << QByteArray(R"({"data":[{"id":"c","display_name":4}]})");
        QTest::newRow("capabilities a list")
                << QByteArray(R"({"data":[{"id":"c","capabilities":[]}]})");
        // An effort that is no object fails the list, while a wrongly typed "supported" inside it
        // merely reads as unsupported.
        QTest::newRow("effort a text")
                << QByteArray(R"({"data":[{"id":"c","capabilities":{"effort":"high"}}]})");
        QTest::newRow("no data") << QByteArray(R"({})");
    }

    void anthropicShapeFailures()
    {
        QFETCH(QByteArray, body);
        const QString text = unreadableText([&body]() { LLMModelDiscovery::parseAnthropic(body); });
        QVERIFY2(text.startsWith(
                         QStringLiteral("Claude API (Anthropic-Key): Modell-Liste nicht lesbar (")),
                 qPrintable(text));
    }

    void codexKeepsListedModelsByPriority()
    {
        // Only the exact text "list" passes, so hide, List and a left-out visibility drop three
        // entries, though their priority 0 would put them first.
        const QByteArray output = R"({"models":[
            {"slug":"five-a","visibility":"list","priority":5},
            {"slug":"none","visibility":"list"},
            {"slug":"one","display_name":"One","visibility":"list","priority":1},
            {"slug":"five-b","visibility":"list","priority":5},
            {"slug":"hidden","visibility":"hide","priority":0},
            {"slug":"capital","visibility":"List","priority":0},
            {"slug":"missing","priority":0}]})";
        // Priorities rise: 1, then the two fives in output order, then the entry without a
        // priority at the end.
        QCOMPARE(LLMModelDiscovery::parseCodex(output),
                 (Options{option("one", false, "One"), option("five-a"), option("five-b"),
                          option("none")}));
    }

    void codexReasoningNeedsAllFourLevels_data()
    {
        QTest::addColumn<QByteArray>("levels");
        QTest::addColumn<bool>("reasoning");
        // The four needed here are low, medium, high and xhigh; minimal is extra and does no harm.
        // The Anthropic parser asks for max in place of xhigh.
        QTest::newRow("four and one more") << QByteArray(
                R"(,"supported_reasoning_levels":[{"effort":"minimal"},{"effort":"low"},)"
                R"({"effort":"medium"},{"effort":"high"},{"effort":"xhigh"}])")
                                           << true;
        QTest::newRow("three") << QByteArray(R"(,"supported_reasoning_levels":[{"effort":"low"},)"
                                             R"({"effort":"medium"},{"effort":"high"}])")
                               << false;
        QTest::newRow("no list") << QByteArray() << false;
    }

    void codexReasoningNeedsAllFourLevels()
    {
        QFETCH(QByteArray, levels);
        QFETCH(bool, reasoning);
        // levels brings its own leading comma, so an empty one leaves valid JSON without the
        // field.
        const Options options = LLMModelDiscovery::parseCodex(
                R"({"models":[{"slug":"gpt","visibility":"list")" + levels + "}]}");
        QCOMPARE(options, Options{option("gpt", reasoning)});
    }

    void codexShapeFailures_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("not JSON") << QByteArray("error: not logged in");
        // This entry has no visibility and would be left out anyway; its wrongly typed priority
        // must fail the list all the same.
        QTest::newRow("priority a text")
                << QByteArray(R"({"models":[{"slug":"a","priority":"1"}]})");
        // A priority must be a whole number; 1.5 is neither rounded nor cut.
        QTest::newRow("priority a fraction")
                << QByteArray(R"({"models":[{"slug":"a","priority":1.5}]})");
        QTest::newRow("visibility a number")
                << QByteArray(R"({"models":[{"slug":"a","visibility":1}]})");
        QTest::newRow("level without effort") << QByteArray(
                R"({"models":[{"slug":"a","supported_reasoning_levels":[{"e":"low"}]}]})");
        QTest::newRow("slug missing") << QByteArray(R"({"models":[{"visibility":"list"}]})");
    }

    void codexShapeFailures()
    {
        QFETCH(QByteArray, output);
        const QString text = unreadableText([&output]() { LLMModelDiscovery::parseCodex(output); });
        QVERIFY2(text.startsWith(
                         QStringLiteral("Codex CLI (Abo-Login): Modell-Liste nicht lesbar (")),
                 qPrintable(text));
    }

    void groqListIsFetchedWithTheKey()
    {
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json(
                R"({"object":"list","data":[{"id":"whisper-large-v3"},{"id":"openai/gpt-oss-20b"}]})"));
        QCOMPARE(fixture.fetch(LLMProviderKind::groq).value,
                 Options{option("openai/gpt-oss-20b", true)});
        const LoopbackHttpServer::Request request = fixture.request();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/v1/models")); // one slash after the stored "/v1/"
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer key-1"));
    }

    void ollamaSendsNoKey()
    {
        Fixture fixture;
        // Without any key the fetch must still go through, and then send no Authorization header.
        fixture.key.key = std::nullopt;
        fixture.server.enqueue(
                LoopbackHttpServer::Response::json(R"({"data":[{"id":"llama3.2:3b"}]})"));
        QCOMPARE(fixture.fetch(LLMProviderKind::ollama).value, Options{option("llama3.2:3b")});
        QVERIFY(!fixture.request().hasHeader("Authorization"));
    }

    void anthropicListAsksForAThousandEntries()
    {
        Fixture fixture;
        // Blanks and the line break around the key have to be trimmed: the header below carries
        // sk-ant alone, and a line break has no place in a header value.
        fixture.key.key = QStringLiteral(" sk-ant \n");
        fixture.server.enqueue(LoopbackHttpServer::Response::json(
                R"({"data":[{"id":"claude-opus-4","display_name":"Claude Opus 4"}]})"));
        QCOMPARE(fixture.fetch(LLMProviderKind::anthropicAPI).value,
                 Options{option("claude-opus-4", false, "Claude Opus 4")});
        const LoopbackHttpServer::Request request = fixture.request();
        QCOMPARE(request.target, QByteArray("/v1/models?limit=1000"));
        QCOMPARE(request.header("x-api-key"), QByteArray("sk-ant"));
        QCOMPARE(request.header("anthropic-version"), QByteArray("2023-06-01"));
        // The key travels in x-api-key, so the bearer header used for Groq must be absent.
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void missingKeyStopsBeforeTheRequest_data()
    {
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<QString>("name");
        QTest::newRow("groq") << LLMProviderKind::groq << "Groq";
        QTest::newRow("anthropic") << LLMProviderKind::anthropicAPI << "Claude API (Anthropic-Key)";
    }

    void missingKeyStopsBeforeTheRequest()
    {
        QFETCH(LLMProviderKind, provider);
        QFETCH(QString, name);
        Fixture fixture;
        fixture.key.key = std::nullopt;
        QCOMPARE(fixture.fetch(provider).errorAs<LLMError>(),
                 LLMError::providerNotAvailable(
                         name
                         + QStringLiteral(
                                 ": API-Key fehlt — in den KI-Einstellungen hinterlegen.")));
        // No connection at all shows that the key is checked before the network is touched.
        QCOMPARE(fixture.server.connectionCount(), 0);
    }

    void statusOtherThan200Fails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // A readable list does not make up for the status: even 204, a success code, fails because
        // it is not 200.
        QTest::newRow("204 with a valid body") << 204 << "processFailed(\"Groq: HTTP 204\")";
        // 401 and 403 blame the key and report the provider as unavailable; the other statuses
        // here give processFailed with the number.
        QTest::newRow("401") << 401
                             << "providerNotAvailable(\"Groq: API-Key ungültig oder abgelaufen.\")";
        QTest::newRow("403") << 403
                             << "providerNotAvailable(\"Groq: API-Key ungültig oder abgelaufen.\")";
        QTest::newRow("500") << 500 << "processFailed(\"Groq: HTTP 500\")";
    }

    void statusOtherThan200Fails()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        Fixture fixture;
        fixture.server.enqueue(
                LoopbackHttpServer::Response::json(R"({"data":[{"id":"m"}]})", status));
        QCOMPARE(failureText(fixture.fetch(LLMProviderKind::groq)), expected);
    }

    void unreachableHostIsNamed()
    {
        Fixture fixture;
        // Listening briefly yields a port number that is free again after close(), so the fetch
        // finds no server there.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        fixture.store.setValue(QStringLiteral("llm_base_url_ollama"),
                               QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
        QCOMPARE(fixture.fetch(LLMProviderKind::ollama).errorAs<LLMError>(),
                 LLMError::providerNotAvailable(
                         QStringLiteral("Ollama (lokal) ist unter 127.0.0.1 nicht erreichbar.")));
    }

    void unreadableBodyNamesTheProvider()
    {
        Fixture fixture;
        // The exchange itself completes, but a proxy page instead of JSON has to end in the
        // parser's failure, under this provider's name.
        fixture.server.enqueue(LoopbackHttpServer::Response::text("<html>proxy</html>"));
        const auto error = fixture.fetch(LLMProviderKind::openAICompatible).errorAs<LLMError>();
        QVERIFY(error);
        QVERIFY(error->payload()->startsWith(
                QStringLiteral("OpenAI-kompatibel: Modell-Liste nicht lesbar (")));
    }

    void claudeProgramListIsBuiltIn()
    {
        Fixture fixture;
        // Key, server and program lookup are all shown to be unneeded: the list is the built-in
        // one.
        fixture.key.key = std::nullopt;
        QCOMPARE(fixture.fetch(LLMProviderKind::claudeCLI).value,
                 LLMModelCatalog::builtInOptions(LLMProviderKind::claudeCLI));
        QCOMPARE(fixture.server.connectionCount(), 0);
        QCOMPARE(fixture.locatorCalls, 0);
    }

    void codexCatalogComesFromTheProgram()
    {
        Fixture fixture;
        // codexPath is still unset, so the first fetch must say that the program is not installed.
        QCOMPARE(fixture.fetch(LLMProviderKind::codexCLI).errorAs<LLMError>(),
                 LLMError::providerNotAvailable(QStringLiteral(
                         "`codex` ist nicht installiert oder liegt an einem ungewöhnlichen Ort.")));

        FakeProgram codex(fixture.directory.path(), QStringLiteral("codex"));
        codex.setStandardOutput(R"({"models":[{"slug":"gpt-5.6-luna","display_name":"Luna",)"
                                R"("visibility":"list","priority":2,"supported_reasoning_levels":)"
                                R"([{"effort":"low"},{"effort":"medium"},{"effort":"high"},)"
                                R"({"effort":"xhigh"}]}]})");
        QVERIFY(codex.install());
        fixture.codexPath = codex.path();
        QCOMPARE(fixture.fetch(LLMProviderKind::codexCLI).value,
                 Options{option("gpt-5.6-luna", true, "Luna")});
        // The catalogue is what `codex debug models` prints.
        QCOMPARE(codex.arguments(), (QStringList{"debug", "models"}));
    }

    void codexFailuresExplainThemselves_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("standardOutput");
        QTest::addColumn<QByteArray>("standardError");
        QTest::addColumn<QString>("expected");
        // Standard error is empty, so standard output supplies the detail, with its line break
        // kept inside the parentheses.
        QTest::newRow("standard output as detail")
                << 1 << QByteArray("not logged in\n") << QByteArray()
                << "processFailed(\"Codex CLI: Modell-Katalog nicht abrufbar (not logged in\n).\")";
        // Both streams speak, and standard error wins: "out" does not appear.
        QTest::newRow("standard error first")
                << 2 << QByteArray("out") << QByteArray("unknown command 'debug'")
                << "processFailed(\"Codex CLI: Modell-Katalog nicht abrufbar (unknown command "
                   "'debug').\")";
        // With both streams empty the exit code is the detail.
        QTest::newRow("nothing said")
                << 1 << QByteArray() << QByteArray()
                << "processFailed(\"Codex CLI: Modell-Katalog nicht abrufbar (Exit 1).\")";
    }

    void codexFailuresExplainThemselves()
    {
        QFETCH(int, exitCode);
        QFETCH(QByteArray, standardOutput);
        QFETCH(QByteArray, standardError);
        QFETCH(QString, expected);
        Fixture fixture;
        FakeProgram codex(fixture.directory.path(), QStringLiteral("codex"));
        codex.setExitCode(exitCode);
        codex.setStandardOutput(standardOutput);
        codex.setStandardError(standardError);
        QVERIFY(codex.install());
        fixture.codexPath = codex.path();
        QCOMPARE(failureText(fixture.fetch(LLMProviderKind::codexCLI)), expected);
    }

    void codexOutputThatIsNoCatalog()
    {
        Fixture fixture;
        FakeProgram codex(fixture.directory.path(), QStringLiteral("codex"));
        // A usage text is no JSON, so this failure comes from the parser, with its prefix "Codex
        // CLI (Abo-Login)", and not from running the program, whose failures begin with "Codex
        // CLI:".
        codex.setStandardOutput("Usage: codex debug <COMMAND>\n");
        QVERIFY(codex.install());
        fixture.codexPath = codex.path();
        const auto error = fixture.fetch(LLMProviderKind::codexCLI).errorAs<LLMError>();
        QVERIFY(error);
        QVERIFY(error->payload()->startsWith(
                QStringLiteral("Codex CLI (Abo-Login): Modell-Liste nicht lesbar (")));
    }

    // The fetched list becomes the provider's live list; a failed fetch keeps the stored one, and
    // the lists of servers the user points at are never stored.
    void fetchedListIsStored()
    {
        Fixture fixture;
        // Reads the same store as the settings object that fetch() builds for itself, so it sees
        // what a fetch has written.
        const IntelligenceSettings settings(fixture.store);
        fixture.server.enqueue(LoopbackHttpServer::Response::json(
                R"({"data":[{"id":"llama-3.3-70b-versatile"},{"id":"openai/gpt-oss-120b"}]})"));
        const Options fetched = *fixture.fetch(LLMProviderKind::groq, true).value;
        QCOMPARE(settings.liveModels(LLMProviderKind::groq), fetched);
        // The pickers offer the live ids (built-in ones with their built-in labels).
        QCOMPARE(ids(LLMModelCatalog::options(LLMProviderKind::groq,
                                              settings.liveModels(LLMProviderKind::groq))),
                 ids(fetched));

        fixture.server.enqueue(LoopbackHttpServer::Response::json("{}", 500));
        QVERIFY(!fixture.fetch(LLMProviderKind::groq, true).succeeded());
        QCOMPARE(settings.liveModels(LLMProviderKind::groq), fetched);

        fixture.server.enqueue(LoopbackHttpServer::Response::json(R"({"data":[{"id":"local"}]})"));
        // The caller still gets the list, while the settings hold nothing for Ollama.
        QCOMPARE(fixture.fetch(LLMProviderKind::ollama, true).value, Options{option("local")});
        QCOMPARE(settings.liveModels(LLMProviderKind::ollama), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestLLMModelDiscovery)
#include "TestLLMModelDiscovery.moc"
