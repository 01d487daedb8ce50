// The inbox client against a loopback server: the card on the wire, the address rule, and every
// way a post can fail.

#include "AwaitTask.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "core/net/InboxClient.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTest>

namespace {

// Every call gets a fresh id and otherwise fixed values, so a test can compare the whole request
// byte for byte. The rawText marks a field that must not turn up in the card, and std::nullopt as
// appName leaves the application unset.
TranscriptionEntry entry(const QString &text,
                         std::optional<QString> appName = QStringLiteral("Kate"))
{
    TranscriptionEntry entry;
    entry.id = QUuid::createUuid();
    entry.text = text;
    entry.rawText = QStringLiteral("not sent");
    // The 640 ms are there to be cut off: the card must say 14:05:09, where rounding would give
    // 14:05:10.
    entry.timestamp = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 640), Qt::UTC);
    entry.appName = std::move(appName);
    entry.language = QStringLiteral("de");
    entry.wordCount = 4;
    entry.durationMs = 2750;
    return entry;
}

const QString refusedPrefix = QStringLiteral(
        "[Vexlo.inbox] Endpoint abgelehnt — nur https oder http→localhost erlaubt: ");

// Routes every request that Qt would send through a proxy at the loopback server, so a request to
// any host would show up there as a connection.
struct ProxyThrough
{
    // The server must already be started, because its port is read once, here. Declare this object
    // after the server so that the proxy setting is gone before the server is.
    explicit ProxyThrough(const LoopbackHttpServer &server)
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(
                QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
    }
    // The application proxy is process-wide; left in place, it would send the requests of later
    // tests to a port nobody serves any more.
    ~ProxyThrough() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
};

} // namespace

// Qt Test runs each private slot as a test, and repeats a slot that has a matching _data slot once
// for each row. A test that talks to a server creates its own, so queued responses and request
// counts do not leak into the next one.
class TestInboxClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void postsTheCard()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // The answer has to be queued before the card is sent. Status 201 also shows that success
        // is not tied to 200.
        server.enqueue(LoopbackHttpServer::Response::json("{}", 201));
        InboxClient client;
        const auto sent =
                awaitTask(client.send(entry(QStringLiteral("  Hallo \"Welt\" / 1 \n")),
                                      server.url(QStringLiteral("/api/inbox/cards")).toString()));
        QCOMPARE(*sent.value, true);
        QCOMPARE(server.requestCount(), 1);
        const LoopbackHttpServer::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/inbox/cards"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Comparing raw bytes pins the key order and the escaping as well as the values. The title
        // is trimmed while the body keeps its outer spaces and line break, quotes are escaped but
        // the slash is not, and the numbers are not quoted.
        QCOMPARE(request.body,
                 QByteArray("{\"source\":\"vexlo\",\"title\":\"Hallo \\\"Welt\\\" / 1\","
                            "\"body\":\"  Hallo \\\"Welt\\\" / 1 \\n\",\"metadata\":{"
                            "\"appName\":\"Kate\",\"language\":\"de\",\"wordCount\":4,"
                            "\"durationMs\":2750,\"createdAt\":\"2025-03-01T14:05:09Z\"}}"));
    }

    void cardWithoutApplicationHasNoAppName()
    {
        const JSONValue metadata = InboxClient::card(entry(QStringLiteral("x"), std::nullopt))
                                           .value(QStringLiteral("metadata"));
        // An unset application leaves the key out altogether instead of writing null, and the
        // remaining keys keep their order.
        QCOMPARE(metadata.keys(),
                 QStringList({QStringLiteral("language"), QStringLiteral("wordCount"),
                              QStringLiteral("durationMs"), QStringLiteral("createdAt")}));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString sixty =
                QStringLiteral("Das ist ein Satz mit genau sechzig Zeichen, gezählt bis hier");
        // The rows below depend on this length. It counts UTF-16 units, which here equals
        // characters, since the ä takes a single unit.
        QCOMPARE(sixty.size(), 60);
        // Trimming comes before counting: the raw text has 63 characters, but the 60 left after
        // trimming fit, so no ellipsis is added.
        QTest::newRow("60 characters")
                << QStringLiteral("  ") + sixty + QStringLiteral("\n") << sixty;
        // One character too many cuts the text back to the last space within the first 60. That
        // drops "hier" and leaves 55 characters plus the ellipsis.
        QTest::newRow("61 characters")
                << sixty + QStringLiteral("x")
                << QStringLiteral("Das ist ein Satz mit genau sechzig Zeichen, gezählt bis…");
        // With no space to cut at, the first 60 characters stay and the ellipsis comes on top, so
        // a title can be 61 characters long.
        QTest::newRow("no space") << QString(70, QLatin1Char('a'))
                                  << QString(60, QLatin1Char('a')) + QChar(0x2026);
        // The space in position 60 is itself the cutting point, so the ellipsis follows the last b
        // directly, without a space before it.
        QTest::newRow("60th is a space")
                << QString(59, QLatin1Char('b')) + QStringLiteral(" und mehr")
                << QString(59, QLatin1Char('b')) + QChar(0x2026);
        // Characters as a reader counts them: an emoji of two UTF-16 units is one.
        QTest::newRow("emoji count once") << QString(59, QLatin1Char('c')) + QStringLiteral("😀")
                                          << QString(59, QLatin1Char('c')) + QStringLiteral("😀");
        // A line break does not count as a cutting point. The text is cut hard after 30 + 1 + 29 =
        // 60 characters, and the line break stays inside the title.
        QTest::newRow("only a line break separates") << QString(30, QLatin1Char('d'))
                        + QStringLiteral("\n") + QString(40, QLatin1Char('e'))
                                                     << QString(30, QLatin1Char('d'))
                        + QStringLiteral("\n") + QString(29, QLatin1Char('e')) + QChar(0x2026);
    }
    void titles()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(InboxClient::makeTitle(text), title);
    }

    void addressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https anywhere")
                << QStringLiteral("https://inbox.example.org/cards") << true;
        // QUrl lower-cases scheme and host while parsing, so spelling in capitals must not change
        // the verdict here or in the LOCALHOST row.
        QTest::newRow("HTTPS in capitals") << QStringLiteral("HTTPS://example.org/") << true;
        QTest::newRow("localhost")
                << QStringLiteral("http://localhost:3850/api/inbox/cards") << true;
        QTest::newRow("LOCALHOST") << QStringLiteral("HTTP://LOCALHOST/x") << true;
        QTest::newRow("IPv4 loopback") << QStringLiteral("http://127.0.0.1:9/x") << true;
        QTest::newRow("IPv6 loopback") << QStringLiteral("http://[::1]:9/x") << true;
        QTest::newRow("other loopback address") << QStringLiteral("http://127.0.0.2/x") << false;
        QTest::newRow("other host") << QStringLiteral("http://example.org/x") << false;
        // A test for a host that merely starts with "localhost" would let this one through.
        QTest::newRow("look-alike host")
                << QStringLiteral("http://localhost.example.org/x") << false;
        // Everything before the @ is a user name; the host that would be contacted is example.org.
        QTest::newRow("user info as host")
                << QStringLiteral("http://localhost@example.org/x") << false;
        // A local host is not enough on its own, the scheme has to fit as well.
        QTest::newRow("ftp") << QStringLiteral("ftp://localhost/x") << false;
        // Without a scheme, QUrl takes the whole text as a relative path, so there is no host to
        // judge.
        QTest::newRow("no scheme") << QStringLiteral("localhost/x") << false;
    }
    void addressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(InboxClient::isAllowedEndpoint(QUrl(address)), allowed);
    }

    // A refused or unparsable address costs one log line and no connection, not even through a
    // proxy that would carry a request to any host; user info and query stay out of the log.
    void refusedAddressesMakeNoConnection_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("logged");
        QTest::newRow("other host")
                << QStringLiteral("http://example.org/x") << QStringLiteral("http://example.org/x");
        QTest::newRow("look-alike host") << QStringLiteral("http://localhost.example.org/x")
                                         << QStringLiteral("http://localhost.example.org/x");
        // The address is refused for its host; the row checks that the log line has lost both
        // user:pw and the query.
        QTest::newRow("secrets") << QStringLiteral("http://user:pw@example.org/x?token=abc")
                                 << QStringLiteral("http://example.org/x");
        // A null QString in the second column marks input that is no valid URL and so gets the
        // other log message, which does not repeat the address.
        QTest::newRow("not a URL") << QStringLiteral("http://exa mple.org/x") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void refusedAddressesMakeNoConnection()
    {
        QFETCH(QString, address);
        QFETCH(QString, logged);
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const ProxyThrough proxy(server);
        LogCapture log;
        InboxClient client;
        const auto sent = awaitTask(client.send(entry(QStringLiteral("x")), address));
        QCOMPARE(*sent.value, false);
        const QString line = logged.isNull()
                ? QStringLiteral("[Vexlo.inbox] Endpoint abgelehnt — keine gültige URL")
                : refusedPrefix + logged;
        // Comparing the whole list proves that exactly one line was logged. It has to come before
        // the control request below, which may log lines of its own.
        QCOMPARE(log.linesStartingWith(QStringLiteral("[Vexlo.inbox]")), QStringList{line});
        // A connection opened in the background could arrive after the task has finished, so give
        // it time to show up before counting.
        QTest::qWait(200);
        QCOMPARE(server.connectionCount(), 0);

        // The proxy does carry an allowed address, so the zero above means something.
        const auto control = awaitTask(
                client.send(entry(QStringLiteral("x")), QStringLiteral("https://example.org/x")));
        // For https, Qt first asks the proxy for a tunnel. The send ends in failure, but the
        // attempt has already reached the server as a connection.
        QCOMPARE(*control.value, false);
        QVERIFY(server.connectionCount() >= 1);
    }

    // 299 is the upper edge of the 2xx range, and 204 is a success without content.
    void statusDecides_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("204") << 204 << true;
        QTest::newRow("299") << 299 << true;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("500") << 500 << false;
    }
    void statusDecides()
    {
        QFETCH(int, status);
        QFETCH(bool, accepted);
        LoopbackHttpServer server;
        QVERIFY(server.start());
        server.enqueue(LoopbackHttpServer::Response::text("", status));
        LogCapture log;
        InboxClient client;
        const auto sent = awaitTask(client.send(entry(QStringLiteral("x")),
                                                server.url(QStringLiteral("/c")).toString()));
        QCOMPARE(*sent.value, accepted);
        // An accepted card logs nothing, and a refused one logs a single line that is the same for
        // each refused status.
        QCOMPARE(log.linesStartingWith(QStringLiteral("[Vexlo.inbox]")),
                 accepted ? QStringList()
                          : QStringList{QStringLiteral("[Vexlo.inbox] unexpected HTTP response")});
    }

    // A redirect could lead the card to another host: it is a failure and is not followed.
    void redirectIsNotFollowed()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        LoopbackHttpServer::Response redirect = LoopbackHttpServer::Response::text("", 302);
        // The target is on the same server, so a followed redirect would be counted there as a
        // second request.
        redirect.headers.append({"Location", server.url(QStringLiteral("/elsewhere")).toEncoded()});
        server.enqueue(redirect);
        // This answer should stay unused. It is queued so that following the redirect would end in
        // success and make the checks below fail.
        server.enqueue(LoopbackHttpServer::Response::text("", 200));
        LogCapture log;
        InboxClient client;
        const auto sent = awaitTask(client.send(entry(QStringLiteral("x")),
                                                server.url(QStringLiteral("/c")).toString()));
        QCOMPARE(*sent.value, false);
        QTest::qWait(300);
        QCOMPARE(server.requestCount(), 1);
        QVERIFY(log.contains(QStringLiteral("[Vexlo.inbox] unexpected HTTP response")));
    }

    void unreachableInboxFails()
    {
        QTcpServer placeholder; // a port that is free and stays unanswered once closed
        // Without a port argument the system picks a free one, which avoids clashes with other
        // programs.
        QVERIFY(placeholder.listen(QHostAddress::LocalHost));
        const quint16 port = placeholder.serverPort();
        placeholder.close();
        LogCapture log;
        InboxClient client;
        const auto sent = awaitTask(client.send(entry(QStringLiteral("x")),
                                                QStringLiteral("http://127.0.0.1:%1/c").arg(port)));
        QCOMPARE(*sent.value, false);
        const QStringList lines =
                log.linesStartingWith(QStringLiteral("[Vexlo.inbox] send failed: "));
        QCOMPARE(lines.size(), 1);
        // The reason after the prefix depends on the network stack, so the test only asks that
        // there is one.
        QVERIFY(lines.first().size() > QStringLiteral("[Vexlo.inbox] send failed: ").size());
    }

    void silentInboxTimesOut()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        LoopbackHttpServer::Response late = LoopbackHttpServer::Response::text("", 200);
        // The answer comes well after the client's 5 s limit, and also after the 7.5 s upper bound
        // below, so waiting for it cannot pass as a timeout.
        late.delayMs = 8000;
        server.enqueue(late);
        LogCapture log;
        InboxClient client;
        const auto sent = awaitTask(client.send(entry(QStringLiteral("x")),
                                                server.url(QStringLiteral("/c")).toString()));
        QCOMPARE(*sent.value, false);
        // The lower bound leaves 0.1 s for timer inaccuracy and shows that the client did not give
        // up early.
        QVERIFY2(sent.seconds >= 4.9 && sent.seconds < 7.5,
                 qPrintable(QString::number(sent.seconds)));
        QVERIFY(log.contains(
                QStringLiteral("[Vexlo.inbox] send failed: Zeitüberschreitung nach 5 s")));
    }

    // Cards queued by dictations in quick succession go out one at a time, in order.
    void cardsGoOutInOrder()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        LoopbackHttpServer::Response slow = LoopbackHttpServer::Response::text("", 200);
        slow.delayMs = 300;
        for (int index = 0; index < 3; ++index)
            server.enqueue(slow);
        InboxClient client;
        const QString address = server.url(QStringLiteral("/c")).toString();
        // These two are not awaited, so all three cards are handed over before the first answer
        // arrives.
        auto first = client.send(entry(QStringLiteral("eins")), address);
        auto second = client.send(entry(QStringLiteral("zwei")), address);
        const auto third = awaitTask(client.send(entry(QStringLiteral("drei")), address));
        QCOMPARE(*third.value, true);
        // Three answers of 300 ms one after another take about 0.9 s, while parallel requests
        // would be done after about 0.3 s. The bound sits just below 0.9 s to allow for timer
        // inaccuracy.
        QVERIFY(third.seconds >= 0.85);
        QStringList titles;
        // Splitting the body at its quotes gives {, source, a colon, vexlo, a comma, title, a
        // colon and then the title text as section 7. This relies on the card's key order and on
        // titles without quotes.
        for (const auto &request : server.requests())
            titles.append(QString::fromUtf8(request.body).section(QLatin1Char('"'), 7, 7));
        QCOMPARE(titles,
                 QStringList(
                         {QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")}));
    }
};

// Sending and timeouts need a running Qt event loop but no display, hence the variant without a
// GUI.
QTEST_GUILESS_MAIN(TestInboxClient)
#include "TestInboxClient.moc"
