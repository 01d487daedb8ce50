// The DeepL translator takes its key from the session's real Secret Service, afresh each time.

#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "core/translation/DeepLTranslator.h"
#include "storage/SecretsStore.h"

#include <QNetworkAccessManager>
#include <QTest>

// Runs one translator object through a keyring that changes beneath it: with the account empty it
// has to report itself unavailable, and after a save it has to become available and send the new
// key without being rebuilt.
class TestDeepLTranslatorKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void availabilityAndKeyFollowTheKeychain()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        server.enqueue(LoopbackHttpServer::Response::json(R"({"translations":[{"text":"Hallo"}]})"));
        QNetworkAccessManager network;
        // Both endpoints point at the loopback server, so the request arrives there whichever one
        // the translator picks for the key.
        DeepLTranslator translator(network, DeepLTranslator::keychainKeyProvider(), 8.0,
                                   {server.url(), server.url()});
        const SecretsStore store = SecretsStore::deepL();

        // An entry left by an earlier run would make the first availability check true.
        QVERIFY(awaitTask(store.remove(SecretsStore::apiKeyAccount())).succeeded());
        QCOMPARE(awaitTask(translator.isAvailable()).value, false);

        // Stored while the translator exists: no restart needed.
        QVERIFY(awaitTask(store.save(QStringLiteral("deepl-from-keyring:fx"),
                                     SecretsStore::apiKeyAccount()))
                        .succeeded());
        QCOMPARE(awaitTask(translator.isAvailable()).value, true);
        QCOMPARE(awaitTask(translator.translate(QStringLiteral("Hello"), "de")).value,
                 QStringLiteral("Hallo"));
        // The enqueued answer is Hallo whatever key is sent, so only this header proves that the
        // keyring entry was used.
        QCOMPARE(server.requests().constFirst().header("Authorization"),
                 QByteArray("DeepL-Auth-Key deepl-from-keyring:fx"));
        QVERIFY(awaitTask(store.remove(SecretsStore::apiKeyAccount())).succeeded());
    }
};

QTEST_GUILESS_MAIN(TestDeepLTranslatorKeychain)
#include "TestDeepLTranslatorKeychain.moc"
