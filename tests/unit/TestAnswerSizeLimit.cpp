// Answers of any size from the services: an announced length above the limit, or a body that
// keeps coming past it, ends the request at once with the service's own error saying that the
// answer is too large, instead of filling the memory.

#include "AwaitTask.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "StoredKey.h"
#include "core/llm/LLMModelDiscovery.h"
#include "core/llm/OpenAICompatibleBackend.h"
#include "core/net/AnswerSizeLimit.h"
#include "core/net/HttpExchange.h"
#include "core/net/InboxClient.h"
#include "core/stt/GroqSTTBackend.h"
#include "models/IntelligenceSettings.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds an answer that breaks the limit by its announced length or, for "endless", by its body.
// Any kind other than "endless" gives the announced form.
LoopbackHttpServer::Response oversized(const QString &kind)
{
    // The body never completes, so the limit has to act on the bytes as they come in and cannot
    // wait for the end.
    if (kind == QLatin1String("endless"))
        return LoopbackHttpServer::Response::endlessly(QByteArray(64 * 1024, '['));
    LoopbackHttpServer::Response announced = LoopbackHttpServer::Response::json("{}");
    // One byte above the limit is the smallest length to be refused. The real body is just "{}",
    // so only the announcement can cause the refusal.
    announced.announcedLength = HttpExchange::jsonAnswerLimit + 1;
    return announced;
}

// Runs one request of the service against the server; gives its failure as text.
QString failureOf(const QString &service, LoopbackHttpServer &server, QTemporaryDir &directory)
{
    QNetworkAccessManager network;
    if (service == QLatin1String("chat")) {
        OpenAICompatibleBackend backend(network, server.url(QStringLiteral("/v1/chat/completions")),
                                        QStringLiteral("sk-test"), QStringLiteral("Groq"));
        const LLMTaskSelection selection{LLMProviderKind::groq, LLMTask::cleanup,
                                         QStringLiteral("m"), LLMEffortLevel::frugal, false};
        // Awaited inside the block, so that the backend and the network manager outlive the
        // running task.
        return awaitTask(backend.run(QStringLiteral("p"), selection)).errorText();
    }
    if (service == QLatin1String("model list")) {
        SettingsStore store(directory.filePath(QStringLiteral("Vexlo.json")));
        // Points the provider at the loopback server; it must be stored before fetch() is given
        // the settings.
        store.setValue(QStringLiteral("llm_base_url_openai-compatible"),
                       server.url(QStringLiteral("/v1/")).toString());
        StoredKey key(QStringLiteral("sk-test"));
        return awaitTask(LLMModelDiscovery::fetch(
                                 LLMProviderKind::openAICompatible, IntelligenceSettings(store),
                                 network, key.reader(),
                                 [](const QString &) { return std::optional<QString>(); }))
                .errorText();
    }
    if (service == QLatin1String("transcription")) {
        const QString recording = directory.filePath(QStringLiteral("vexlo-recording-1.wav"));
        QFile file(recording);
        // This text lacks the size error, so the caller's check fails and shows it as the reason.
        if (!file.open(QIODevice::WriteOnly) || file.write("RIFF") != 4)
            return QStringLiteral("no recording");
        // Closing writes out the buffered bytes before the backend reads the file by its path.
        file.close();
        GroqSTTBackend backend(
                &network, server.url(QStringLiteral("/v1/audio/transcriptions")),
                GroqSTTBackend::defaultModel(),
                []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("gsk"); },
                {});
        return awaitTask(backend.transcribe(recording)).errorText();
    }
    // The inbox only logs its failures.
    LogCapture log;
    // The log capture is already in place when the client sends, so the line with the failure is
    // not missed.
    InboxClient client;
    TranscriptionEntry entry;
    entry.text = QStringLiteral("Hallo");
    entry.timestamp = QDateTime::currentDateTimeUtc();
    const auto sent =
            awaitTask(client.send(entry, server.url(QStringLiteral("/cards")).toString()));
    // Only a value of false leads on to the log. A missing value or true returns a text without
    // the size error, which fails the test.
    if (!sent.value || *sent.value)
        return QStringLiteral("sent");
    // With no such line logged the result is empty, and the caller's check fails as well.
    return log.linesStartingWith(QStringLiteral("[Vexlo.inbox] send failed: ")).join('\n');
}

} // namespace

// The first test sends both kinds of oversized answer through four services under the limit for
// JSON answers. The second calls HttpExchange directly with a limit of 1000 bytes to find the
// exact boundary.
class TestAnswerSizeLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servicesRefuseOversizedAnswers_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("answer");
        // Four services times two kinds of answer give eight rows, named for example "chat,
        // endless".
        for (const char *service : {"chat", "model list", "transcription", "inbox"}) {
            for (const char *answer : {"announced", "endless"})
                QTest::addRow("%s, %s", service, answer)
                        << QString::fromLatin1(service) << QString::fromLatin1(answer);
        }
    }

    void servicesRefuseOversizedAnswers()
    {
        QFETCH(QString, service);
        QFETCH(QString, answer);
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // Queued before the request is made, so the answer is ready when the service connects.
        server.enqueue(oversized(answer));
        QTemporaryDir directory;

        const QString failure = failureOf(service, server, directory);
        const QString tooLarge = AnswerSizeLimit::errorText(HttpExchange::jsonAnswerLimit);
        // Looks for the size error inside the text, since a service may put its own words around
        // it.
        QVERIFY2(failure.contains(tooLarge), qPrintable(failure));
    }

    void limitIsExact_data()
    {
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<qint64>("announced"); // -1: the body's own length
        QTest::addColumn<bool>("tooLarge");
        // The limit is inclusive: 1000 bytes pass and 1001 do not.
        QTest::newRow("at the limit") << 1000 << qint64(-1) << false;
        QTest::newRow("one byte more") << 1001 << qint64(-1) << true;
        // Ten bytes of body are far below the limit, so the refusal has to come from the announced
        // length.
        QTest::newRow("one byte more announced") << 10 << qint64(1001) << true;
    }

    void limitIsExact()
    {
        QFETCH(int, bodySize);
        QFETCH(qint64, announced);
        QFETCH(bool, tooLarge);
        LoopbackHttpServer server;
        QVERIFY(server.start());
        LoopbackHttpServer::Response response =
                LoopbackHttpServer::Response::text(QByteArray(bodySize, 'x'));
        response.announcedLength = announced;
        server.enqueue(response);
        QNetworkAccessManager network;

        // The last argument is the limit in bytes. It is small here so that the rows can sit right
        // at the boundary.
        const auto outcome = awaitTask(HttpExchange::send(
                network, QNetworkRequest(server.url(QStringLiteral("/a"))), "GET", QByteArray(),
                std::chrono::seconds(10), CancellationToken(), 1000));
        QCOMPARE(outcome.value->tooLarge, tooLarge);
        if (tooLarge) {
            // A refused answer must carry no status, although the server sent one, so that it
            // cannot be taken for a successful reply.
            QVERIFY(!outcome.value->status);
            QCOMPARE(outcome.value->errorText, AnswerSizeLimit::errorText(1000));
        } else {
            QCOMPARE(outcome.value->status, std::optional<int>(200));
            // An answer exactly at the limit has to arrive whole, not cut short.
            QCOMPARE(outcome.value->body.size(), bodySize);
        }
    }
};

QTEST_GUILESS_MAIN(TestAnswerSizeLimit)
#include "TestAnswerSizeLimit.moc"
