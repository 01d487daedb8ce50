#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "core/llm/AnthropicAPIBackend.h"
#include "models/LLMError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

Q_DECLARE_METATYPE(LLMTaskSelection)

namespace {

const QString prompt = QStringLiteral("Sag \"Hallo\"\nbitte");

LLMTaskSelection selection(LLMTask task = LLMTask::improve,
                           QString model = QStringLiteral("claude-sonnet-5"),
                           LLMEffortLevel effort = LLMEffortLevel::maximal, bool reasoning = true)
{
    return {LLMProviderKind::anthropicAPI, task, std::move(model), effort, reasoning};
}

QJsonObject body(const QString &model, int maxTokens, const std::optional<QString> &effort)
{
    QJsonObject object{
            {QStringLiteral("model"), model},
            {QStringLiteral("max_tokens"), maxTokens},
            {QStringLiteral("messages"),
             QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), prompt}}}},
    };
    if (effort)
        object.insert(QStringLiteral("output_config"),
                      QJsonObject{{QStringLiteral("effort"), *effort}});
    return object;
}

QByteArray reply(const QByteArray &blocks, const QByteArray &stopReason = "\"end_turn\"")
{
    return "{\"id\":\"msg_1\",\"type\":\"message\",\"role\":\"assistant\",\"content\":" + blocks
            + ",\"stop_reason\":" + stopReason + ",\"usage\":{\"output_tokens\":4}}";
}

struct Fixture
{
    LoopbackHttpServer server;
    QNetworkAccessManager network;

    Fixture() { server.start(); }

    AnthropicAPIBackend backend()
    {
        return AnthropicAPIBackend(network, server.url(QStringLiteral("/v1/messages")),
                                   QStringLiteral("sk-ant-test"));
    }
};

} // namespace

class TestAnthropicAPIBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void request_data()
    {
        QTest::addColumn<LLMTaskSelection>("selection");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("maximal effort")
                << selection()
                << body(QStringLiteral("claude-sonnet-5"), 8192, QStringLiteral("max"));
        QTest::newRow("no reasoning: three keys")
                << selection(LLMTask::cleanup, QStringLiteral("claude-haiku-4-5"),
                             LLMEffortLevel::frugal, false)
                << body(QStringLiteral("claude-haiku-4-5"), 2048, std::nullopt);
        QTest::newRow("empty model sent unchanged")
                << selection(LLMTask::agent, QString(), LLMEffortLevel::thorough, false)
                << body(QString(), 8192, std::nullopt);
    }

    void request()
    {
        QFETCH(LLMTaskSelection, selection);
        QFETCH(QJsonObject, expected);
        Fixture fixture;
        fixture.server.enqueue(
                LoopbackHttpServer::Response::json(reply(R"([{"type":"text","text":" Hallo "}])")));
        AnthropicAPIBackend backend = fixture.backend();
        const auto outcome = awaitTask(backend.run(prompt, selection));

        QVERIFY2(outcome.succeeded(), qPrintable(outcome.errorText()));
        QCOMPARE(*outcome.value, QStringLiteral(" Hallo "));
        const LoopbackHttpServer::Request request = fixture.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/v1/messages"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("x-api-key"), QByteArray("sk-ant-test"));
        QCOMPARE(request.header("anthropic-version"), QByteArray("2023-06-01"));
        QVERIFY(!request.hasHeader("Authorization"));
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), expected);
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // developer text, or the start of one; empty: success
        QTest::addColumn<QString>("text");

        const auto noProvider = [](const char *text) {
            return LLMError::providerNotAvailable(QString::fromUtf8(text)).developerText();
        };
        const auto failed = [](const char *text) {
            return LLMError::processFailed(QString::fromUtf8(text)).developerText();
        };
        const QByteArray errorBody =
                R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})";
        QTest::newRow("text blocks joined, tool blocks skipped")
                << 200
                << reply(R"([{"type":"tool_use","id":"t","name":"n","input":{},"text":"no"},)"
                         R"({"type":"text","text":"Hal"},{"type":"thinking","thinking":"x"},)"
                         R"({"type":"text","text":"lo\n"}])")
                << QString() << QStringLiteral("Hallo\n");
        QTest::newRow("refusal wins over text")
                << 200 << reply(R"([{"type":"text","text":"Nein"}])", "\"refusal\"")
                << failed("Claude API hat die Anfrage abgelehnt.") << QString();
        QTest::newRow("no stop reason")
                << 200 << QByteArray(R"({"content":[{"type":"text","text":"Ja"}]})") << QString()
                << QStringLiteral("Ja");
        QTest::newRow("null stop reason")
                << 200 << reply(R"([{"type":"text","text":"Ja"}])", "null") << QString()
                << QStringLiteral("Ja");
        QTest::newRow("no text block")
                << 200 << reply(R"([{"type":"tool_use","id":"t","name":"n","input":{}}])")
                << LLMError::emptyResponse().developerText() << QString();
        QTest::newRow("text block without text")
                << 200 << reply(R"([{"type":"text"},{"type":"text","text":""}])")
                << LLMError::emptyResponse().developerText() << QString();
        QTest::newRow("no content")
                << 200 << QByteArray(R"({"stop_reason":"end_turn"})")
                << QStringLiteral("processFailed(\"Claude-API-Antwort nicht dekodierbar: ")
                << QString();
        QTest::newRow("block without type")
                << 200 << reply(R"([{"text":"Ja"}])")
                << QStringLiteral("processFailed(\"Claude-API-Antwort nicht dekodierbar: ")
                << QString();
        QTest::newRow("401") << 401 << errorBody
                             << noProvider("Claude API: Key ungültig oder ohne Guthaben.")
                             << QString();
        QTest::newRow("403") << 403 << QByteArray()
                             << noProvider("Claude API: Key ungültig oder ohne Guthaben.")
                             << QString();
        QTest::newRow("429") << 429 << errorBody
                             << failed("Claude API: Rate-Limit erreicht — kurz warten.")
                             << QString();
        QTest::newRow("529 with message")
                << 529 << errorBody << failed("Claude API: Overloaded") << QString();
        QTest::newRow("500 without message")
                << 500 << QByteArray("oops") << failed("Claude API HTTP 500") << QString();
        QTest::newRow("204") << 204 << QByteArray() << failed("Claude API HTTP 204") << QString();
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, text);
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json(body, status));
        AnthropicAPIBackend backend = fixture.backend();
        const auto outcome = awaitTask(backend.run(prompt, selection()));
        if (failure.isEmpty()) {
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.errorText()));
            QCOMPARE(*outcome.value, text);
        } else if (failure.endsWith(QLatin1Char(')'))) {
            QCOMPARE(outcome.errorText(), failure);
        } else {
            QVERIFY2(outcome.errorText().startsWith(failure), qPrintable(outcome.errorText()));
        }
    }

    void closedPort()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QNetworkAccessManager network;
        AnthropicAPIBackend backend(
                network, QUrl(QStringLiteral("http://127.0.0.1:%1/v1/messages").arg(port)),
                QStringLiteral("sk-ant-test"));
        const auto outcome = awaitTask(backend.run(prompt, selection()));
        QCOMPARE(outcome.errorText(),
                 LLMError::providerNotAvailable(
                         QStringLiteral("Claude API ist nicht erreichbar — Online-Zugriff nötig."))
                         .developerText());
    }

    // The Anthropic provider adds nothing to the task's base: a cleanup waits 12 s.
    void replyHeldPastTheTimeLimit()
    {
        Fixture fixture;
        LoopbackHttpServer::Response late =
                LoopbackHttpServer::Response::json(reply(R"([{"type":"text","text":"spät"}])"));
        late.delayMs = 30'000;
        fixture.server.enqueue(late);
        AnthropicAPIBackend backend = fixture.backend();
        const auto outcome = awaitTask(backend.run(
                prompt, selection(LLMTask::cleanup, QStringLiteral("claude-haiku-4-5"))));
        QCOMPARE(outcome.errorText(), LLMError::timeout().developerText());
        QVERIFY2(outcome.seconds > 11.5 && outcome.seconds < 20.0,
                 qPrintable(QString::number(outcome.seconds)));
    }
};

QTEST_GUILESS_MAIN(TestAnthropicAPIBackend)
#include "TestAnthropicAPIBackend.moc"
