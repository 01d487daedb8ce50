// The loopback server and fake programs are what every wire-level test stands on.

#include "FakeProgram.h"
#include "LoopbackHttpServer.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroProcess>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Both helpers are driven by real Qt clients, QNetworkAccessManager and QProcess, so what they
// record is compared with what such a client really sends.
class TestTestSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverRecordsRequestsAndPlaysItsScript()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // Replies are handed out in the order they were queued: the POST gets this 201, the first
        // GET the chunked text.
        server.enqueue(LoopbackHttpServer::Response::json("{\"ok\":true}", 201));
        LoopbackHttpServer::Response pieces = LoopbackHttpServer::Response::text("abcdefghij");
        // Pieces of 3 cut the ten letters into 3, 3, 3 and 1, so the client has to join them
        // again.
        pieces.chunkSize = 3;
        pieces.chunkDelayMs = 5;
        server.enqueue(pieces);

        QNetworkAccessManager network;
        QNetworkRequest request(server.url(QStringLiteral("/api/inbox/cards?x=1")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        std::unique_ptr<QNetworkReply> first(network.post(request, QByteArrayLiteral("{\"title\":\"Hallo\"}")));
        // qWaitFor keeps the event loop running, which the reply needs in order to finish; a plain
        // sleep would stall it.
        QVERIFY(QTest::qWaitFor([&] { return first->isFinished(); }, 5000));
        QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(first->readAll(), QByteArrayLiteral("{\"ok\":true}"));

        std::unique_ptr<QNetworkReply> second(network.get(QNetworkRequest(server.url(QStringLiteral("/file")))));
        QVERIFY(QTest::qWaitFor([&] { return second->isFinished(); }, 5000));
        QCOMPARE(second->readAll(), QByteArrayLiteral("abcdefghij"));

        // Both queued replies are used up by now, and a request without one is answered with 404.
        std::unique_ptr<QNetworkReply> third(network.get(QNetworkRequest(server.url(QStringLiteral("/none")))));
        QVERIFY(QTest::qWaitFor([&] { return third->isFinished(); }, 5000));
        QCOMPARE(third->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

        // The request that got the 404 is recorded too, hence three. The target is split at the
        // question mark, while raw keeps the request line as it was sent.
        const QList<LoopbackHttpServer::Request> requests = server.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].method, QByteArrayLiteral("POST"));
        QCOMPARE(requests[0].path, QByteArrayLiteral("/api/inbox/cards"));
        QCOMPARE(requests[0].query, QByteArrayLiteral("x=1"));
        QCOMPARE(requests[0].header("content-type"), QByteArrayLiteral("application/json"));
        QCOMPARE(requests[0].body, QByteArrayLiteral("{\"title\":\"Hallo\"}"));
        QVERIFY(requests[0].raw.startsWith("POST /api/inbox/cards?x=1 HTTP/1.1\r\n"));
        QVERIFY(requests[0].raw.endsWith("\r\n\r\n{\"title\":\"Hallo\"}"));
    }

    void fakeProgramRecordsArgumentsAndAnswers()
    {
        // Declared before the program so that the directory outlives it; it is deleted with
        // everything in it when the test ends.
        QTemporaryDir directory;
        FakeProgram program(directory.path(), QStringLiteral("whisper-cli"));
        program.setStandardOutput("mfg\n");
        program.setStandardError("warn\n");
        program.setExitCode(3);
        program.setRecordStandardInput(true);
        QVERIFY(program.install());

        QProcess process;
        // A space, an umlaut, both kinds of quote and a dollar sign would come back changed if
        // anything on the way split, expanded or re-encoded the arguments.
        process.start(program.path(), {QStringLiteral("-m"), QStringLiteral("a b"), QStringLiteral("ä'\"$x")});
        process.write("prompt text");
        // Closing the channel gives the child its end of input. A program that reads standard
        // input to the end would otherwise not exit, and the wait below would time out.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 3);
        QCOMPARE(process.readAllStandardOutput(), QByteArrayLiteral("mfg\n"));
        QCOMPARE(process.readAllStandardError(), QByteArrayLiteral("warn\n"));
        QCOMPARE(program.arguments(), QStringList({QStringLiteral("-m"), QStringLiteral("a b"), QStringLiteral("ä'\"$x")}));
        QCOMPARE(program.standardInput(), QByteArrayLiteral("prompt text"));
        QCOMPARE(program.runCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTestSupport)
#include "TestTestSupport.moc"
