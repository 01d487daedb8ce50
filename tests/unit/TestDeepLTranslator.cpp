/*
 * Drives DeepLTranslator against two local HTTP servers, one for the free base URL and one for the
 * paid one, so that requests, answers and failures pass through the real network code. A typical
 * test queues an answer, awaits translate() and then checks both the outcome and what the servers
 * recorded. The translator gets its key through a provider that reads shared test state, which
 * lets a test change or break the key after construction. The answer has to be queued before the
 * task is awaited. Expected messages are German, so the language is set before the first test
 * runs.
 */
#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "core/translation/DeepLTranslator.h"
#include "models/TranslateError.h"
#include "support/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

// A key store the test can change between calls, counting the reads.
struct Keys
{
    // Has no ":fx" suffix, so a test that leaves it alone reaches the paid server and queues its
    // answers there.
    std::optional<QString> key = QStringLiteral("paid-key");
    bool unreadable = false;
    // Raised before the unreadable check, so a read that fails counts too.
    int reads = 0;

    // The lambda captures this, not a copy of the key, so a change shows at the next read. In
    // return the Keys object must stay in place and outlive the translator that holds the
    // provider.
    DeepLTranslator::KeyProvider provider()
    {
        return [this]() -> QCoro::Task<std::optional<QString>> {
            ++reads;
            // The co_return below makes the lambda a coroutine, so this exception is kept in the
            // task and surfaces where the task is awaited, not where the provider is called.
            if (unreadable)
                throw TextError(QStringLiteral("Secret Service nicht erreichbar"));
            const std::optional<QString> stored = key; // co_return of a member would move it
            co_return stored;
        };
    }
};

// Runs both servers in each test, so that a test can also prove that the wrong one was left alone.
// Declare it before the translator: locals are destroyed in reverse order, and the provider points
// into keys.
struct Fixture
{
    LoopbackHttpServer free;
    LoopbackHttpServer paid;
    QNetworkAccessManager network;
    Keys keys;

    Fixture()
    {
        free.start();
        paid.start();
    }

    // Returns a temporary that is built directly in the caller's variable, so no copy or move
    // takes place. The base URLs are given as free first, then paid; baseChosenByKey() fails if
    // they are swapped.
    DeepLTranslator translator(double timeoutSeconds = 8.0)
    {
        return DeepLTranslator(network, keys.provider(), timeoutSeconds, {free.url(), paid.url()});
    }
};

// Pastes the text into the list unescaped, so the caller passes complete JSON objects, separated
// by commas if there are several. {"text":"Hallo"} becomes {"translations":[{"text":"Hallo"}]}.
LoopbackHttpServer::Response translations(const QByteArray &texts)
{
    return LoopbackHttpServer::Response::json(R"({"translations":[)" + texts + "]}");
}

} // namespace

class TestDeepLTranslator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. The error texts compared below are German and
    // would not match under another app language.
    void initTestCase()
    {
        SettingsStore::standard().setValue(QStringLiteral("app_language"), QStringLiteral("de"));
    }

    void baseChosenByKey_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("free key") << "abc:fx" << true << QByteArray("DeepL-Auth-Key abc:fx");
        // The suffix stands before a line break here, so the key has to be trimmed for the choice
        // of server as well as for the header.
        QTest::newRow("free key with line break") << " abc:fx\n"
                                                  << true << QByteArray("DeepL-Auth-Key abc:fx");
        QTest::newRow("paid key") << "abc" << false << QByteArray("DeepL-Auth-Key abc");
        // The suffix is matched with its case: ":FX" belongs to the paid server, and the header
        // keeps the capitals.
        QTest::newRow("suffix in capitals is paid")
                << "abc:FX" << false << QByteArray("DeepL-Auth-Key abc:FX");
    }

    void baseChosenByKey()
    {
        QFETCH(QString, storedKey);
        QFETCH(bool, free);
        QFETCH(QByteArray, authorization);
        Fixture fixture;
        fixture.keys.key = storedKey;
        LoopbackHttpServer &expected = free ? fixture.free : fixture.paid;
        LoopbackHttpServer &other = free ? fixture.paid : fixture.free;
        // Only the server that should be asked has an answer waiting; the count of zero on the
        // other one is checked below.
        expected.enqueue(translations(R"({"text":"Hallo","detected_source_language":"EN"})"));
        DeepLTranslator translator = fixture.translator();

        const auto outcome = awaitTask(translator.translate(QStringLiteral("Hello"), "de"));
        QCOMPARE(outcome.value, QStringLiteral("Hallo"));
        QCOMPARE(other.requestCount(), 0);
        QCOMPARE(expected.requestCount(), 1);
        // constFirst() needs a non-empty list, which the count of 1 just above guarantees: a
        // failed QCOMPARE leaves the function.
        const LoopbackHttpServer::Request request = expected.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v2/translate"));
        QCOMPARE(request.header("Authorization"), authorization);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    // The other tests pass base URLs of their own, so the built-in hosts are checked here, without
    // sending anything.
    void endpointUsesTheRealHosts()
    {
        QCOMPARE(DeepLTranslator::endpoint(QStringLiteral("k:fx")),
                 QUrl(QStringLiteral("https://api-free.deepl.com/v2/translate")));
        QCOMPARE(DeepLTranslator::endpoint(QStringLiteral("k")),
                 QUrl(QStringLiteral("https://api.deepl.com/v2/translate")));
    }

    // The text loses its outer white space, and " de " arrives as "DE". Comparing the whole object
    // also makes an additional field fail the test.
    void bodyCarriesTrimmedTextTargetAndFormality()
    {
        Fixture fixture;
        fixture.paid.enqueue(translations(R"({"text":"Hallo Welt"})"));
        DeepLTranslator translator = fixture.translator();

        const auto outcome = awaitTask(
                translator.translate(QStringLiteral("\n Hello world  "), QStringLiteral(" de ")));
        QVERIFY(outcome.succeeded());
        const QJsonDocument body =
                QJsonDocument::fromJson(fixture.paid.requests().constFirst().body);
        QCOMPARE(body.object(),
                 QJsonObject({{"text", QJsonArray{"Hello world"}},
                              {"target_lang", "DE"},
                              {"formality", "prefer_less"}}));
    }

    // Error cases are held as int so that -1 can mark success. Each row is one HTTP answer; text
    // matters only for success, payload only for errors.
    void answerMapsToTextOrError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // the translation, when there is one
        QTest::addColumn<int>("errorCase"); // -1: success
        QTest::addColumn<QString>("payload");
        const int noProvider = int(TranslateError::Case::noProviderAvailable);
        const int api = int(TranslateError::Case::apiError);
        const int empty = int(TranslateError::Case::emptyResponse);

        // The first entry wins and keeps its spaces: the text sent is trimmed, the translation
        // received is not.
        QTest::newRow("first of two, untrimmed")
                << 200 << QByteArray(R"({"translations":[{"text":" Hallo "},{"text":"Servus"}]})")
                << " Hallo " << -1 << QString();
        QTest::newRow("no translation")
                << 200 << QByteArray(R"({"translations":[]})") << QString() << empty << QString();
        QTest::newRow("401") << 401 << QByteArray() << QString() << noProvider
                             << "DeepL-Key ungültig oder abgelaufen.";
        // The body carries a message, yet the result is the same as for 401 without one: for these
        // codes the status decides.
        QTest::newRow("403") << 403 << QByteArray(R"({"message":"Forbidden"})") << QString()
                             << noProvider << "DeepL-Key ungültig oder abgelaufen.";
        QTest::newRow("429") << 429 << QByteArray() << QString() << api
                             << "DeepL Rate-Limit erreicht — kurz warten oder Plan upgraden.";
        QTest::newRow("456") << 456 << QByteArray() << QString() << noProvider
                             << "DeepL-Quota für diesen Monat aufgebraucht.";
        QTest::newRow("500 with message") << 500 << QByteArray(R"({"message":"Internal error"})")
                                          << QString() << api << "DeepL: Internal error";
        // An empty message still counts as a message, so the result ends after "DeepL: " and does
        // not fall back to the status code.
        QTest::newRow("400 with empty message")
                << 400 << QByteArray(R"({"message":""})") << QString() << api << "DeepL: ";
        QTest::newRow("502 without JSON") << 502 << QByteArray("<html>Bad Gateway</html>")
                                          << QString() << api << "DeepL HTTP 502";
        // A message that is a number is passed over, and the text is built from the status, as for
        // a body that is no JSON.
        QTest::newRow("500 message not text")
                << 500 << QByteArray(R"({"message":7})") << QString() << api << "DeepL HTTP 500";
        // The same body with status 200 gives emptyResponse, so the status must be judged before
        // the list is looked at.
        QTest::newRow("201 counts as failure") << 201 << QByteArray(R"({"translations":[]})")
                                               << QString() << api << "DeepL HTTP 201";
    }

    void answerMapsToTextOrError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(int, errorCase);
        QFETCH(QString, payload);
        Fixture fixture;
        fixture.paid.enqueue(LoopbackHttpServer::Response::json(body, status));
        DeepLTranslator translator = fixture.translator();

        const auto outcome = awaitTask(translator.translate(QStringLiteral("Hello"), "de"));
        if (errorCase < 0) {
            QCOMPARE(outcome.value, text);
            return;
        }
        const auto error = outcome.errorAs<TranslateError>();
        QVERIFY(error);
        QCOMPARE(int(error->errorCase()), errorCase);
        // emptyResponse rows expect an empty string, so a payload that is absent and one that is
        // empty pass alike.
        QCOMPARE(error->payload().value_or(QString()), payload);
    }

    void undecodableAnswerSaysSo_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("Hallo");
        QTest::newRow("no list") << QByteArray(R"({"text":"Hallo"})");
        QTest::newRow("entry without text") << QByteArray(R"({"translations":[{"txt":"Hallo"}]})");
        // The language may be left out, as other tests do, but if present it must be text; a
        // number spoils the whole answer.
        QTest::newRow("language not text") << QByteArray(
                R"({"translations":[{"text":"Hallo","detected_source_language":1}]})");
    }

    void undecodableAnswerSaysSo()
    {
        QFETCH(QByteArray, body);
        Fixture fixture;
        fixture.paid.enqueue(LoopbackHttpServer::Response::json(body));
        DeepLTranslator translator = fixture.translator();

        const auto error = awaitTask(translator.translate(QStringLiteral("Hello"), "de"))
                                   .errorAs<TranslateError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), TranslateError::Case::apiError);
        // Only the prefix is fixed, since what follows the colon may differ from row to row.
        QVERIFY2(error->payload()->startsWith(QStringLiteral("DeepL-Antwort nicht dekodierbar: ")),
                 qPrintable(*error->payload()));
    }

    // Counts connections, not requests, so even a connection opened without sending anything would
    // be noticed. Zero reads shows that the text is checked before the provider is called.
    void blankTextIsRefusedBeforeTheKeyIsRead()
    {
        Fixture fixture;
        DeepLTranslator translator = fixture.translator();
        const auto outcome = awaitTask(translator.translate(QStringLiteral(" \n\t"), "de"));
        QCOMPARE(outcome.errorAs<TranslateError>(), TranslateError::emptyResponse());
        QCOMPARE(fixture.keys.reads, 0);
        QCOMPARE(fixture.paid.connectionCount() + fixture.free.connectionCount(), 0);
    }

    void keyProblemsAreReportedWithoutARequest_data()
    {
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("payload");
        const QString missing =
                QStringLiteral("DeepL-Key fehlt. Trag ihn in den Einstellungen ein.");
        QTest::newRow("none") << std::optional<QString>() << false << missing;
        QTest::newRow("blank") << std::optional<QString>(" \n") << false << missing;
        // The part after the colon is the text that Keys::provider() throws, so the cause must be
        // carried into the payload.
        QTest::newRow("unreadable")
                << std::optional<QString>() << true
                << "DeepL-Key konnte nicht aus der Keychain gelesen werden: Secret Service nicht "
                   "erreichbar";
    }

    void keyProblemsAreReportedWithoutARequest()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(bool, unreadable);
        QFETCH(QString, payload);
        Fixture fixture;
        fixture.keys.key = key;
        fixture.keys.unreadable = unreadable;
        DeepLTranslator translator = fixture.translator();

        const auto outcome = awaitTask(translator.translate(QStringLiteral("Hello"), "de"));
        QCOMPARE(outcome.errorAs<TranslateError>(), TranslateError::noProviderAvailable(payload));
        QCOMPARE(fixture.paid.connectionCount() + fixture.free.connectionCount(), 0);
        QCOMPARE(awaitTask(translator.isAvailable()).value, false);
    }

    // One translator serves all three states, so a key remembered from an earlier call would show
    // up as a wrong answer.
    void availabilityFollowsTheStoredKey()
    {
        Fixture fixture;
        DeepLTranslator translator = fixture.translator();
        fixture.keys.unreadable = true;
        QCOMPARE(awaitTask(translator.isAvailable()).value, false);
        fixture.keys.unreadable = false;
        fixture.keys.key = std::nullopt;
        QCOMPARE(awaitTask(translator.isAvailable()).value, false);
        fixture.keys.key = QStringLiteral("new-key");
        QCOMPARE(awaitTask(translator.isAvailable()).value, true);
        QCOMPARE(translator.identifier(), QStringLiteral("deepl"));
    }

    void slowAnswerTimesOut()
    {
        Fixture fixture;
        LoopbackHttpServer::Response slow = translations(R"({"text":"Hallo"})");
        // The limit is 0.5 s and the answer comes after 3 s. The bound of 2.5 s lies between them:
        // waiting for the answer would break it, while a slow machine still has 2 s to spare.
        slow.delayMs = 3000;
        fixture.paid.enqueue(slow);
        DeepLTranslator translator = fixture.translator(0.5);

        const auto outcome = awaitTask(translator.translate(QStringLiteral("Hello"), "de"));
        QCOMPARE(outcome.errorAs<TranslateError>(), TranslateError::timeout());
        QVERIFY2(outcome.seconds < 2.5, qPrintable(QString::number(outcome.seconds)));
    }

    void transportFailures()
    {
        QNetworkAccessManager network;
        Keys keys;
        // A port that nobody listens on: the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // The port was picked by the system in listen() and must be read before close(), after
        // which serverPort() gives 0.
        const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        // Both bases are the same URL, so the outcome does not depend on which one the key
        // selects.
        DeepLTranslator refused(network, keys.provider(), 8.0, {base, base});
        QCOMPARE(awaitTask(refused.translate(QStringLiteral("Hello"), "de"))
                         .errorAs<TranslateError>(),
                 TranslateError::noProviderAvailable(QStringLiteral(
                         "Keine Internet-Verbindung — DeepL braucht Online-Zugriff.")));

        // A server that hangs up without answering: another transport failure.
        LoopbackHttpServer server;
        QVERIFY(server.start());
        LoopbackHttpServer::Response drop;
        drop.dropConnection = true;
        server.enqueue(drop);
        DeepLTranslator dropped(network, keys.provider(), 8.0, {server.url(), server.url()});
        const auto error = awaitTask(dropped.translate(QStringLiteral("Hello"), "de"))
                                   .errorAs<TranslateError>();
        QVERIFY(error);
        // A dropped connection is an apiError, unlike the refused one above, which counts as
        // having no provider. Its wording is left open; it just must not be empty.
        QCOMPARE(error->errorCase(), TranslateError::Case::apiError);
        QVERIFY(!error->payload()->isEmpty());
    }
};

// Supplies a QCoreApplication, whose event handling the sockets need, without requiring a display.
QTEST_GUILESS_MAIN(TestDeepLTranslator)
#include "TestDeepLTranslator.moc"
