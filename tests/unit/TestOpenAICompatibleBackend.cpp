#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "core/llm/OpenAICompatibleBackend.h"
#include "models/LLMError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(LLMProviderKind)
Q_DECLARE_METATYPE(LLMTask)
Q_DECLARE_METATYPE(LLMEffortLevel)
Q_DECLARE_METATYPE(LLMTaskSelection)

namespace {

const QByteArray answer =
        "{\"id\":\"x\",\"choices\":["
        "{\"index\":0,\"message\":{\"role\":\"assistant\",\"content\":\" Guten Tag.\\n\"},"
        "\"finish_reason\":\"stop\"},"
        "{\"message\":{\"role\":\"assistant\",\"content\":\"zweite Wahl\"}}],"
        "\"usage\":{\"total_tokens\":3}}";

const QString prompt = QStringLiteral("Text: \"ä\"\n-x");

// The body every request carries, with the parts that vary.
QJsonObject body(const QString &model, int maxTokens, const std::optional<QString> &effort)
{
    QJsonObject object{
            {QStringLiteral("model"), model},
            {QStringLiteral("messages"),
             QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), prompt}}}},
            {QStringLiteral("temperature"), 0.2},
            {QStringLiteral("max_tokens"), maxTokens},
    };
    if (effort)
        object.insert(QStringLiteral("reasoning_effort"), *effort);
    return object;
}

LLMTaskSelection selection(LLMProviderKind provider = LLMProviderKind::groq,
                           LLMTask task = LLMTask::cleanup,
                           QString model = QStringLiteral("openai/gpt-oss-20b"),
                           LLMEffortLevel effort = LLMEffortLevel::frugal, bool reasoning = true)
{
    return {provider, task, std::move(model), effort, reasoning};
}

QJsonObject parsed(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

struct Fixture
{
    LoopbackHttpServer server;
    QNetworkAccessManager network;

    Fixture() { server.start(); }

    // An answer held far past any time limit.
    void enqueueLateAnswer()
    {
        LoopbackHttpServer::Response late = LoopbackHttpServer::Response::json(answer);
        late.delayMs = 30'000;
        server.enqueue(late);
    }

    OpenAICompatibleBackend backend(std::optional<QString> key = QStringLiteral("gsk_test"),
                                    const QString &provider = QStringLiteral("Groq"))
    {
        return OpenAICompatibleBackend(network,
                                       server.url(QStringLiteral("/openai/v1/chat/completions")),
                                       std::move(key), provider);
    }
};

} // namespace

class TestOpenAICompatibleBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestBody_data()
    {
        QTest::addColumn<LLMTaskSelection>("selection");
        QTest::addColumn<QJsonObject>("expected");
        const auto none = std::optional<QString>();
        QTest::newRow("groq cleanup with effort")
                << selection()
                << body(QStringLiteral("openai/gpt-oss-20b"), 2048, QStringLiteral("low"));
        QTest::newRow("groq improve maximal")
                << selection(LLMProviderKind::groq, LLMTask::improve,
                             QStringLiteral("openai/gpt-oss-120b"), LLMEffortLevel::maximal)
                << body(QStringLiteral("openai/gpt-oss-120b"), 8192, QStringLiteral("high"));
        QTest::newRow("model without reasoning: four keys")
                << selection(LLMProviderKind::groq, LLMTask::agent,
                             QStringLiteral("qwen/qwen3.8-27b"), LLMEffortLevel::thorough, false)
                << body(QStringLiteral("qwen/qwen3.8-27b"), 8192, none);
        QTest::newRow("ollama never sends an effort")
                << selection(LLMProviderKind::ollama, LLMTask::agent, QStringLiteral("llama3.2:3b"),
                             LLMEffortLevel::maximal, true)
                << body(QStringLiteral("llama3.2:3b"), 8192, none);
        QTest::newRow("model sent untrimmed")
                << selection(LLMProviderKind::openAICompatible, LLMTask::improve,
                             QStringLiteral(" gpt-4o "), LLMEffortLevel::balanced, false)
                << body(QStringLiteral(" gpt-4o "), 8192, none);
    }

    void requestBody()
    {
        QFETCH(LLMTaskSelection, selection);
        QFETCH(QJsonObject, expected);
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json(answer));
        OpenAICompatibleBackend backend = fixture.backend();
        const auto outcome = awaitTask(backend.run(prompt, selection));

        QVERIFY2(outcome.succeeded(), qPrintable(outcome.errorText()));
        // The first choice, exactly as sent.
        QCOMPARE(*outcome.value, QStringLiteral(" Guten Tag.\n"));
        QCOMPARE(fixture.server.requestCount(), 1);
        const LoopbackHttpServer::Request request = fixture.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/openai/v1/chat/completions"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(parsed(request.body), expected);
    }

    void authorization_data()
    {
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<QByteArray>("header"); // empty: no header
        QTest::newRow("key sent as held")
                << std::optional<QString>(QStringLiteral(" sk-1")) << QByteArray("Bearer  sk-1");
        QTest::newRow("no key") << std::optional<QString>() << QByteArray();
        QTest::newRow("empty key") << std::optional<QString>(QString()) << QByteArray();
    }

    void authorization()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(QByteArray, header);
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json(answer));
        OpenAICompatibleBackend backend = fixture.backend(key, QStringLiteral("Ollama (lokal)"));
        const auto outcome = awaitTask(backend.run(QStringLiteral("p"), selection()));
        QVERIFY(outcome.succeeded());
        const LoopbackHttpServer::Request request = fixture.server.requests().first();
        QCOMPARE(request.hasHeader("Authorization"), !header.isEmpty());
        QCOMPARE(request.header("Authorization"), header);
    }

    void missingModelSendsNothing_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral(" \n\t");
    }

    void missingModelSendsNothing()
    {
        QFETCH(QString, model);
        Fixture fixture;
        OpenAICompatibleBackend backend =
                fixture.backend(std::nullopt, QStringLiteral("OpenAI-kompatibel"));
        const auto outcome = awaitTask(
                backend.run(QStringLiteral("p"),
                            selection(LLMProviderKind::openAICompatible, LLMTask::cleanup, model)));
        QCOMPARE(outcome.errorText(),
                 LLMError::providerNotAvailable(
                         QStringLiteral(
                                 "OpenAI-kompatibel: Kein Modell gewählt — in den KI-Einstellungen "
                                 "auswählen."))
                         .developerText());
        QTest::qWait(100);
        QCOMPARE(fixture.server.requestCount(), 0);
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // developer text; empty: success
        QTest::addColumn<QString>("text"); // the answer, or the start of a decoding failure

        const auto noProvider = [](const char *text) {
            return LLMError::providerNotAvailable(QString::fromUtf8(text)).developerText();
        };
        const auto failed = [](const char *text) {
            return LLMError::processFailed(QString::fromUtf8(text)).developerText();
        };
        const QByteArray errorBody = R"({"error":{"message":" Upstream kaputt ","type":"x"}})";
        QTest::newRow("401") << 401 << errorBody
                             << noProvider("Groq: API-Key ungültig oder abgelaufen.") << QString();
        QTest::newRow("403") << 403 << QByteArray()
                             << noProvider("Groq: API-Key ungültig oder abgelaufen.") << QString();
        QTest::newRow("429") << 429 << errorBody
                             << failed("Groq: Rate-Limit erreicht — kurz warten.") << QString();
        QTest::newRow("500 with message")
                << 500 << errorBody << failed("Groq:  Upstream kaputt ") << QString();
        QTest::newRow("500 without message") << 500 << QByteArray("<html>Bad Gateway</html>")
                                             << failed("Groq HTTP 500") << QString();
        QTest::newRow("502 error is no object")
                << 502 << QByteArray(R"({"error":"down"})") << failed("Groq HTTP 502") << QString();
        QTest::newRow("201 with a valid body")
                << 201 << answer << failed("Groq HTTP 201") << QString();
        QTest::newRow("no choices") << 200 << QByteArray(R"({"choices":[]})")
                                    << LLMError::emptyResponse().developerText() << QString();
        QTest::newRow("empty content")
                << 200
                << QByteArray(R"({"choices":[{"message":{"role":"assistant","content":""}}]})")
                << QString() << QString();
        QTest::newRow("null content")
                << 200
                << QByteArray(R"({"choices":[{"message":{"role":"assistant","content":null}}]})")
                << QString() << QStringLiteral("processFailed(\"Groq-Antwort nicht dekodierbar: ");
        QTest::newRow("no choices key")
                << 200 << QByteArray(R"({"error":{"message":"x"}})") << QString()
                << QStringLiteral("processFailed(\"Groq-Antwort nicht dekodierbar: ");
        QTest::newRow("not JSON") << 200 << QByteArray("Hallo") << QString()
                                  << QStringLiteral(
                                             "processFailed(\"Groq-Antwort nicht dekodierbar: ");
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, text);
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json(body, status));
        OpenAICompatibleBackend backend = fixture.backend();
        const auto outcome = awaitTask(backend.run(QStringLiteral("p"), selection()));
        if (!failure.isEmpty()) {
            QCOMPARE(outcome.errorText(), failure);
        } else if (text.startsWith(QStringLiteral("processFailed"))) {
            QVERIFY2(outcome.errorText().startsWith(text), qPrintable(outcome.errorText()));
            QVERIFY(outcome.errorText().size() > text.size() + 2);
        } else {
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.errorText()));
            QCOMPARE(*outcome.value, text);
        }
    }

    // The text is shown and logged: it names the endpoint, never its user name, password or query.
    void closedPortNamesTheEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint"); // %1: the port
        QTest::newRow("plain") << QStringLiteral("http://127.0.0.1:%1/v1/chat/completions");
        QTest::newRow("credentials and a token")
                << QStringLiteral("http://user:geheim@127.0.0.1:%1/v1/chat/completions?key=abc");
    }

    void closedPortNamesTheEndpoint()
    {
        QFETCH(QString, endpoint);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QNetworkAccessManager network;
        OpenAICompatibleBackend backend(network, QUrl(endpoint.arg(port)), std::nullopt,
                                        QStringLiteral("Ollama (lokal)"));
        const auto outcome =
                awaitTask(backend.run(QStringLiteral("p"),
                                      selection(LLMProviderKind::ollama, LLMTask::cleanup,
                                                QStringLiteral("llama3.2:3b"))));
        QCOMPARE(outcome.errorText(),
                 LLMError::providerNotAvailable(
                         QStringLiteral("Ollama (lokal) ist unter http://127.0.0.1:%1/v1/chat/"
                                        "completions nicht erreichbar.")
                                 .arg(port))
                         .developerText());
    }

    // A cleanup through Groq may take 12 s; a reply held longer is our own time-out.
    void replyHeldPastTheTimeLimit()
    {
        Fixture fixture;
        fixture.enqueueLateAnswer();
        OpenAICompatibleBackend backend = fixture.backend();
        const auto outcome = awaitTask(backend.run(QStringLiteral("p"), selection()));
        QCOMPARE(outcome.errorText(), LLMError::timeout().developerText());
        QVERIFY2(outcome.seconds > 11.5 && outcome.seconds < 20.0,
                 qPrintable(QString::number(outcome.seconds)));
    }

    void cancellationStopsTheRequest()
    {
        Fixture fixture;
        fixture.enqueueLateAnswer();
        OpenAICompatibleBackend backend = fixture.backend();
        CancellationToken token;
        QTimer::singleShot(300, [token]() mutable { token.cancel(); });
        const auto outcome = awaitTask(backend.run(QStringLiteral("p"), selection(), token));
        const std::optional<LLMError> error = outcome.errorAs<LLMError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), LLMError::Case::processFailed);
        QVERIFY(!error->payload().value_or(QString()).isEmpty());
        QVERIFY(outcome.seconds < 5.0);
    }
};

QTEST_GUILESS_MAIN(TestOpenAICompatibleBackend)
#include "TestOpenAICompatibleBackend.moc"
