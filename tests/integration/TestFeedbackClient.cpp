// The feedback client against a loopback server, with the real reader of the frontmost application.

#include "AwaitTask.h"
#include "BuildConfig.h"
#include "LoopbackHttpServer.h"
#include "TestWindow.h"
#include "core/net/FeedbackClient.h"
#include "core/net/HttpTransportError.h"
#include "core/shell/OperatingSystemVersion.h"
#include "platform/x11/WorkspaceActiveApplication.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// The 789 ms are there to show that createdAt drops them: it is sent as 12:34:56Z.
const QDateTime fixedNow = QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 789), Qt::UTC);

// A client wired to a loopback server and the fixed clock. Answers have to be queued on the server
// before send() is called.
struct Fixture
{
    // Members are initialised in the order they are declared, and the client's initialiser uses
    // the server and the frontmost reader. Both must stay above it; they also outlive it, as
    // destruction runs the other way.
    LoopbackHttpServer server;
    WorkspaceActiveApplication frontmost;
    FeedbackClient client{startedEndpoint(server), nullptr, [] { return fixedNow; }, frontmost};

    // Static, because it runs while the fixture is still being built. It starts the server before
    // asking for its address.
    static std::optional<QUrl> startedEndpoint(LoopbackHttpServer &server)
    {
        server.start();
        return FeedbackClient::endpointFor(server.url().toString());
    }

    // Runs the event loop until the request is over, so the outcome and the server's record of
    // requests can be checked right afterwards.
    TaskOutcome<std::optional<QUrl>> send(const QString &message,
                                          std::optional<QString> contact = std::nullopt,
                                          std::optional<QString> reporter = std::nullopt)
    {
        return awaitTask(client.send(message, contact, reporter));
    }

    // Needs at least one request to have arrived, as constLast() may not be called on an empty
    // list. A body that is not JSON gives an empty object, so the comparison fails.
    QJsonObject sentBody() const
    {
        return QJsonDocument::fromJson(server.requests().constLast().body).object();
    }
};

// The same source the client's metadata is compared with below, where it stands under the key
// "macOS".
QString osVersion()
{
    return OperatingSystemVersion::current();
}

// Takes a string and not a QChar, because a letter with a combining mark is two code units.
QString repeated(const QString &character, int count)
{
    QString text;
    for (int index = 0; index < count; ++index)
        text += character;
    return text;
}

} // namespace

// Most cases queue an answer on the fixture's server, send once and look at both the outcome and
// the request count. Where the answer is not HTTP, or no endpoint is usable, the client is built
// by hand instead. FeedbackSendError stands for refusals and status codes, HttpTransportError for
// connections that gave no answer.
class TestFeedbackClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The other tests run with nothing in front.
    void init() { QTRY_COMPARE(WorkspaceActiveApplication().current().processIdentifier, -1); }

    // Compares the body as text and not as a parsed object, so the order of the keys and the
    // escaping are fixed too.
    void sendsTheExactRequest()
    {
        // The window has to be in front before anything is sent, since the client names the
        // application that is frontmost.
        TestWindow window;
        TestWindow::Options options;
        options.wmClass = QStringLiteral("feedbackprobe,FeedbackProbe");
        QVERIFY(window.start(options));
        // Read with the same class the client uses, so no name has to be written down here. The
        // check below makes sure that it is not empty, or the comparison would prove little.
        const std::optional<QString> frontmostName =
                WorkspaceActiveApplication().current().localizedName;
        QVERIFY(frontmostName && !frontmostName->isEmpty());
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json(
                "{\"issueUrl\":\"https://feedback.example.org/issues/17\"}"));

        // Outer white space is stripped from all three fields. In the reporter's name a run inside
        // shrinks to one space as well: "Ada \n Lovelace" becomes "Ada Lovelace".
        const auto outcome = fixture.send(QStringLiteral("  Der \"Knopf\" klemmt / öfter\n"),
                                          QStringLiteral("  ada@example.org "),
                                          QStringLiteral("  Ada \n Lovelace  "));

        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, QUrl(QStringLiteral("https://feedback.example.org/issues/17")));
        QCOMPARE(fixture.server.requestCount(), 1);
        const LoopbackHttpServer::Request request = fixture.server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/feedback"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("X-Vexlo-Feedback"), QByteArray("app"));
        // The inner quotes are escaped, while the slash and the umlaut go out as they are. All
        // five values are put in by one arg() call, so a percent sign in one of them cannot be
        // taken for a place marker.
        const QString expected =
                QStringLiteral(
                        "{\"message\":\"Der \\\"Knopf\\\" klemmt / öfter\","
                        "\"contact\":\"ada@example.org\",\"reporterName\":\"Ada Lovelace\","
                        "\"metadata\":{\"appVersion\":\"%1\",\"build\":\"%2\",\"macOS\":\"%3\","
                        "\"locale\":\"%4\",\"frontmostApp\":\"%5\","
                        "\"createdAt\":\"2024-05-01T12:34:56Z\"}}")
                        .arg(QStringLiteral(VEXLO_MARKETING_VERSION),
                             QStringLiteral(VEXLO_BUILD_NUMBER), osVersion(),
                             QLocale::system().name(), *frontmostName);
        QCOMPARE(QString::fromUtf8(request.body), expected);
    }

    // White space alone counts as not given, so both rows expect the same body.
    void optionalFieldsLeftOut_data()
    {
        QTest::addColumn<std::optional<QString>>("contact");
        QTest::addColumn<std::optional<QString>>("reporter");

        QTest::newRow("nothing given") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("blank contact and name")
                << std::optional<QString>(" \n ") << std::optional<QString>("  ");
    }

    // Nothing is in front here, so there is no frontmost application to name either.

    void optionalFieldsLeftOut()
    {
        QFETCH(std::optional<QString>, contact);
        QFETCH(std::optional<QString>, reporter);
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json("{}"));

        QVERIFY(fixture.send(QStringLiteral("Hallo"), contact, reporter).succeeded());

        const QJsonObject body = fixture.sentBody();
        // keys() comes back sorted, so this does not depend on the order in the body. The contact
        // is missing altogether, not sent as an empty text.
        QCOMPARE(body.keys(), (QStringList{"message", "metadata", "reporterName"}));
        // Unlike the contact, the reporter's name has a fallback and is always there.
        QCOMPARE(body.value("reporterName").toString(), QStringLiteral("User"));
        QVERIFY(!body.value("metadata").toObject().contains("frontmostApp"));
        QCOMPARE(body.value("metadata").toObject().value("build").toString(),
                 QStringLiteral(VEXLO_BUILD_NUMBER));
    }

    // Characters as a reader counts them: "e" with a combining acute accent is one.
    void messageLength_data()
    {
        // The limit is 4000 characters after trimming; the rows sit on it and one above it.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");

        const QString accented = QStringLiteral("e\u0301");
        // 4000 characters here are 8000 code units, so a plain size() check would refuse this row.
        QTest::newRow("4000 with combining marks") << repeated(accented, 4000) << true;
        QTest::newRow("4001 with combining marks") << repeated(accented, 4001) << false;
        // 4006 characters as typed, 4000 once the three in front and the three behind are trimmed.
        QTest::newRow("4000 and surrounding white space") << QStringLiteral(" \n\t")
                        + repeated(QStringLiteral("a"), 4000)
                        + QStringLiteral("\n  ") << true;
        QTest::newRow("4001 plain") << repeated(QStringLiteral("a"), 4001) << false;
    }

    void messageLength()
    {
        QFETCH(QString, message);
        QFETCH(bool, sent);
        Fixture fixture;
        // Queued for the refused rows too, so that a request sent by mistake would be answered and
        // show up in the count.
        fixture.server.enqueue(LoopbackHttpServer::Response::json("{}", 201));

        const auto outcome = fixture.send(message);

        QCOMPARE(outcome.succeeded(), sent);
        // A message that is too long must not reach the network at all.
        QCOMPARE(fixture.server.requestCount(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(fixture.sentBody().value("message").toString(), message.trimmed());
        else
            QCOMPARE(outcome.errorAs<FeedbackSendError>(), FeedbackSendError::messageTooLong());
    }

    // No answer is queued, as none is expected to be needed.
    void blankMessageRefusedBeforeAnyRequest()
    {
        Fixture fixture;
        const auto outcome = fixture.send(QStringLiteral(" \n\t \r\n"));
        QCOMPARE(outcome.errorAs<FeedbackSendError>(), FeedbackSendError::emptyMessage());
        QCOMPARE(fixture.server.requestCount(), 0);
    }

    // Any status from 200 to 299 is a success, whatever the body holds. An issueUrl that cannot be
    // used only means that no address is returned, not that sending failed.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("issueUrl"); // empty: none
        QTest::addColumn<int>("serverError"); // 0: no error

        QTest::newRow("200 with issue")
                << 200 << QByteArray("{\"issueUrl\":\"https://example.org/i/1\"}")
                << "https://example.org/i/1" << 0;
        QTest::newRow("201 empty body") << 201 << QByteArray() << "" << 0;
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>ok</html>") << "" << 0;
        QTest::newRow("200 issueUrl not a text")
                << 200 << QByteArray("{\"issueUrl\":17}") << "" << 0;
        QTest::newRow("200 issueUrl not an address")
                << 200 << QByteArray("{\"issueUrl\":\"not an address\"}") << "" << 0;
        // A file address parses well as a URL, but it is dropped like the malformed one.
        QTest::newRow("200 issueUrl not a web address")
                << 200 << QByteArray("{\"issueUrl\":\"file:///etc/passwd\"}") << "" << 0;
        QTest::newRow("299") << 299 << QByteArray() << "" << 0;
        // The body holds a good issueUrl, which must not count when the status is an error.
        QTest::newRow("404") << 404 << QByteArray("{\"issueUrl\":\"https://example.org/i/1\"}")
                             << "" << 404;
        QTest::newRow("500") << 500 << QByteArray() << "" << 500;
        // The first status above the range, paired with 299 as the last one inside it.
        QTest::newRow("300") << 300 << QByteArray() << "" << 300;
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, issueUrl);
        QFETCH(int, serverError);
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::json(body, status));

        const auto outcome = fixture.send(QStringLiteral("Hallo"));

        // The failing rows end here, since they have no value to look at.
        if (serverError) {
            QCOMPARE(outcome.errorAs<FeedbackSendError>(), FeedbackSendError::server(serverError));
            return;
        }
        QVERIFY(outcome.succeeded());
        // The value is itself optional: the outcome succeeded, and the address inside may still be
        // missing.
        QCOMPARE(*outcome.value,
                 issueUrl.isEmpty() ? std::optional<QUrl>() : std::optional(QUrl(issueUrl)));
    }

    // No HTTP answer reaches the caller as the network layer's error. Qt reports an answer it
    // cannot read as HTTP like a dropped connection, so that too is a transport error.
    void noHttpAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: nobody listens
        QTest::addColumn<int>("networkError");

        // The port is taken and given back before the client connects, so the connection is
        // refused.
        QTest::newRow("nobody listens")
                << QByteArray() << int(QNetworkReply::ConnectionRefusedError);
        // A single "-" tells the server below to close without writing anything.
        QTest::newRow("closed without answer")
                << QByteArray("-") << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\nProtocol mismatch.\r\n")
                                  << int(QNetworkReply::RemoteHostClosedError);
    }

    // Uses a bare QTcpServer, because these answers are broken on purpose below the level of HTTP.
    void noHttpAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, networkError);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Read before close(), since a server that no longer listens reports port 0.
        const quint16 port = server.serverPort();
        if (answer.isEmpty())
            server.close();
        connect(&server, &QTcpServer::newConnection, this, [&server, answer] {
            QTcpSocket *socket = server.nextPendingConnection();
            // The socket is also the context object, so the connection ends with it.
            connect(socket, &QTcpSocket::readyRead, socket, [socket, answer] {
                // Waits for the request before closing, so that the client loses a connection it
                // has already used.
                socket->readAll();
                if (answer != "-")
                    socket->write(answer);
                // Closes only after the bytes written above have gone out.
                socket->disconnectFromHost();
            });
        });
        const WorkspaceActiveApplication frontmost;
        // The third argument, the clock, is left null: no case here looks at createdAt.
        FeedbackClient client(
                FeedbackClient::endpointFor(QStringLiteral("http://127.0.0.1:%1").arg(port)),
                nullptr, nullptr, frontmost);

        const auto outcome = awaitTask(client.send(QStringLiteral("Hallo"), {}, {}));

        const auto error = outcome.errorAs<HttpTransportError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), HttpTransportError::Case::failed);
        QCOMPARE(int(error->networkError()), networkError);
    }

    // The answer would come after 12 s, well past the limit of 8 s.
    void silentServerTimesOutAfterEightSeconds()
    {
        Fixture fixture;
        LoopbackHttpServer::Response late = LoopbackHttpServer::Response::json("{}");
        late.delayMs = 12000;
        fixture.server.enqueue(late);

        const auto outcome = fixture.send(QStringLiteral("Hallo"));

        const auto error = outcome.errorAs<HttpTransportError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), HttpTransportError::Case::timedOut);
        // The lower bound leaves a little room for timer rounding. The upper one stays below 12 s,
        // so waiting for the late answer cannot pass as a timeout.
        QVERIFY2(outcome.seconds >= 7.9 && outcome.seconds < 11.0,
                 qPrintable(QString::number(outcome.seconds)));
    }

    // The base is trimmed, a slash at its end is not doubled, and a path in it is kept in front of
    // /api/feedback.
    void endpoints_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("endpoint"); // empty: none

        QTest::newRow("host") << "https://feedback.example.org"
                              << "https://feedback.example.org/api/feedback";
        QTest::newRow("trailing slash") << " https://feedback.example.org/ "
                                        << "https://feedback.example.org/api/feedback";
        QTest::newRow("path prefix") << "https://example.org/vexlo/"
                                     << "https://example.org/vexlo/api/feedback";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "   "
                               << "";
        // A bare word parses as a relative path without a host, so there is nothing to send to.
        QTest::newRow("no host") << "feedback"
                                 << "";
    }

    void endpoints()
    {
        QFETCH(QString, base);
        QFETCH(QString, endpoint);
        QCOMPARE(FeedbackClient::endpointFor(base),
                 endpoint.isEmpty() ? std::optional<QUrl>() : std::optional(QUrl(endpoint)));
    }

    // Neither row needs a server, as both are turned down inside send().
    void unusableEndpointsRefused_data()
    {
        QTest::addColumn<std::optional<QUrl>>("endpoint");
        QTest::addColumn<int>("errorCase");

        QTest::newRow("none") << std::optional<QUrl>()
                              << int(FeedbackSendError::Case::notConfigured);
        QTest::newRow("plain http to another host")
                << FeedbackClient::endpointFor("http://feedback.example.org")
                << int(FeedbackSendError::Case::insecureEndpoint);
    }

    void unusableEndpointsRefused()
    {
        QFETCH(std::optional<QUrl>, endpoint);
        QFETCH(int, errorCase);
        const WorkspaceActiveApplication frontmost;
        FeedbackClient client(endpoint, nullptr, nullptr, frontmost);
        // True for the insecure endpoint as well. It tells whether there is an endpoint, not
        // whether sending to it is allowed.
        QCOMPARE(client.isConfigured(), endpoint.has_value());

        const auto outcome = awaitTask(client.send(QStringLiteral("Hallo"), {}, {}));

        QVERIFY(outcome.errorAs<FeedbackSendError>());
        QCOMPARE(int(outcome.errorAs<FeedbackSendError>()->errorCase()), errorCase);
        QVERIFY(outcome.seconds < 1.0); // refused without touching the network
    }

    // The result has three numbers in every row: missing parts become 0, further ones are cut off,
    // and a value that does not start with a number gives 0.0.0.
    void operatingSystemVersion_data()
    {
        QTest::addColumn<QByteArray>("osRelease");
        QTest::addColumn<QString>("version");

        QTest::newRow("major only, quoted")
                << QByteArray("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n") << "12.0.0";
        // The parts are read as numbers, so "04" turns into 4.
        QTest::newRow("leading zero") << QByteArray("VERSION_ID=22.04\n") << "22.4.0";
        QTest::newRow("three parts, single quotes")
                << QByteArray("VERSION_ID='3.19.1'") << "3.19.1";
        QTest::newRow("more than three parts") << QByteArray("VERSION_ID=1.2.3.4") << "1.2.3";
        QTest::newRow("suffix") << QByteArray("VERSION_ID=\"40.1-beta\"") << "40.1.0";
        QTest::newRow("not a number") << QByteArray("VERSION_ID=rolling") << "0.0.0";
        // BUILD_ID ends in the same letters as VERSION_ID but must not be taken for it.
        QTest::newRow("missing") << QByteArray("ID=arch\nBUILD_ID=rolling\n") << "0.0.0";
    }

    // Works on text passed in, so the result does not depend on the machine's own file.
    void operatingSystemVersion()
    {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, version);
        QCOMPARE(OperatingSystemVersion::fromOsRelease(osRelease), version);
    }
};

QTEST_GUILESS_MAIN(TestFeedbackClient)
#include "TestFeedbackClient.moc"
