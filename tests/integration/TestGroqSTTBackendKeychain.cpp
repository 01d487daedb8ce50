// The cloud recogniser takes its key from the session's real Secret Service.

#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "core/stt/GroqSTTBackend.h"
#include "models/SpeechSettings.h"
#include "models/STTError.h"
#include "storage/SecretsStore.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs one backend twice against a loopback HTTP server, first with no key in the Secret Service
// and then with one saved there. Both calls go through the same backend object, so a key saved
// after construction has to be picked up by the next transcription. The test removes the account's
// item at the start, so a key left there earlier cannot affect the first call.
class TestGroqSTTBackendKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheStoredGroqKey()
    {
        QTemporaryDir directory;
        SettingsStore settings(directory.filePath(QStringLiteral("Vexlo.json")));
        const QString recording = directory.filePath(QStringLiteral("vexlo-recording-1.wav"));
        QFile file(recording);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.close();

        LoopbackHttpServer server;
        QVERIFY(server.start());
        // Only one reply is queued: the first transcription must not connect, so it is left for
        // the second.
        server.enqueue(LoopbackHttpServer::Response::json(R"({"text":"Servus"})"));
        // Only the address is replaced; the key comes through the default provider, which is what
        // the two calls exercise.
        GroqSTTBackend backend(nullptr,
                               server.url(QStringLiteral("/openai/v1/audio/transcriptions")),
                               GroqSTTBackend::defaultModel(), GroqSTTBackend::defaultKeyProvider(),
                               GroqSTTBackend::settingsLanguageProvider(SpeechSettings(settings)));
        const SecretsStore store = SecretsStore::groq();

        // No item in the keychain: refused before anything is sent.
        QVERIFY(awaitTask(store.remove(SecretsStore::apiKeyAccount())).succeeded());
        const auto missing = awaitTask(backend.transcribe(recording));
        QVERIFY(missing.errorAs<STTError>());
        // A missing payload becomes an empty string here, so it shows up as a mismatch instead of
        // an empty optional being dereferenced.
        QCOMPARE(missing.errorAs<STTError>()->payload().value_or(QString()),
                 Lni(QStringLiteral("error.stt.cloudnokey")));
        QCOMPARE(server.connectionCount(), 0);

        QVERIFY(awaitTask(store.save(QStringLiteral("gsk_from_keyring"),
                                     SecretsStore::apiKeyAccount()))
                        .succeeded());
        const auto stored = awaitTask(backend.transcribe(recording));
        QVERIFY(stored.succeeded());
        QCOMPARE(*stored.value, QStringLiteral("Servus"));
        QCOMPARE(server.requests().constFirst().header("Authorization"),
                 QByteArray("Bearer gsk_from_keyring"));
        QVERIFY(awaitTask(store.remove(SecretsStore::apiKeyAccount())).succeeded());
    }
};

QTEST_GUILESS_MAIN(TestGroqSTTBackendKeychain)
#include "TestGroqSTTBackendKeychain.moc"
