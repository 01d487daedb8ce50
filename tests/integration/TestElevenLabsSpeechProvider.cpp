// ElevenLabs at the wire (a loopback server), with the key in the session's keyring and the
// answer played through the session's sound server.

#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "SinkMonitor.h"

#include "core/net/HttpTransportError.h"
#include "core/selection/read/AudioDecodingError.h"
#include "core/selection/read/ElevenLabsSpeechProvider.h"
#include "core/selection/read/SelectionSpeechError.h"
#include "platform/audio/PulseAudioClipPlayer.h"
#include "storage/SecretsStore.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

namespace {

// Calls ElevenLabsSpeechProvider's speak against a local server and judges it from three sides:
// the task's outcome, the requests the server received and the seconds of sound the monitor heard.
// Before each test or data row, init stores a key, empties the server and the monitor and builds a
// new provider; the test then queues its answers before it speaks. awaitTask serves where only the
// result counts, startTask where the test has to act while speech is under way. The tone is read
// once, and an unreadable file gives empty bytes, which initTestCase rejects.
QByteArray toneClip()
{
    QFile file(QStringLiteral(VEXLO_FIXTURES_DIR "/read-aloud/tone.mp3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The content type stays audio/mpeg even when the body is JSON or HTML, so tests with such bodies
// show that the status or the decoder decides, not the header.
LoopbackHttpServer::Response audio(const QByteArray &body, int status = 200)
{
    LoopbackHttpServer::Response response;
    response.status = status;
    response.headers = {{"Content-Type", "audio/mpeg"}};
    response.body = body;
    return response;
}

// An empty model makes the provider use its default, which sendsTheTextAndPlaysTheAnswer sees in
// the request body.
SelectionSpeechConfiguration voice(const QString &voiceID, const QString &modelID = QString())
{
    SelectionSpeechConfiguration configuration;
    configuration.provider = SelectionSpeechProviderID::elevenLabs;
    configuration.elevenLabsVoiceID = voiceID;
    configuration.elevenLabsModelID = modelID;
    return configuration;
}

// Stores the key as given, blanks included, so the tests can check what the provider makes of
// them. Success has to be checked by the caller.
bool saveKey(const QString &key)
{
    return awaitTask(SecretsStore::elevenLabs().save(key, SecretsStore::apiKeyAccount())).succeeded();
}

} // namespace

class TestElevenLabsSpeechProvider : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_network;
    LoopbackHttpServer m_server;
    SinkMonitor m_monitor;
    // Declared after the network manager and so destroyed before it.
    std::unique_ptr<ElevenLabsSpeechProvider> m_provider;
    const QByteArray m_tone = toneClip();

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, so none of them runs without the tone,
    // the server or the monitor.
    void initTestCase()
    {
        QVERIFY(!m_tone.isEmpty());
        QVERIFY(m_server.start());
        QVERIFY(m_monitor.start());
    }

    void cleanupTestCase()
    {
        // Takes the test key out of the session's keyring again, which would otherwise keep it
        // after the run.
        awaitTask(SecretsStore::elevenLabs().remove(SecretsStore::apiKeyAccount()));
    }

    void init()
    {
        // Saved anew each time because some tests remove the key or overwrite it with blanks. The
        // blanks around it are deliberate: the header check in sendsTheTextAndPlaysTheAnswer
        // expects the bare key.
        QVERIFY(saveKey(QStringLiteral("  xi-test-key \n")));
        m_server.clear();
        m_monitor.clear();
        // The player comes from a factory, and the server's address takes the place of the
        // service's, so requests stay on this machine while the sound is real.
        m_provider = std::make_unique<ElevenLabsSpeechProvider>(
                m_network, [] { return std::make_unique<PulseAudioClipPlayer>(); },
                ElevenLabsSpeechProvider::keychainKeyProvider(), m_server.url());
    }

    void cleanup() { m_provider.reset(); }

    void sendsTheTextAndPlaysTheAnswer()
    {
        m_server.enqueue(audio(m_tone));
        // Text and voice carry outer blanks that must not reach the request, and the voice
        // contains a slash.
        const auto spoken = awaitTask(
                m_provider->speak(QStringLiteral(" Hallo\n"), voice(QStringLiteral(" ab/c "))));
        QVERIFY2(spoken.succeeded(), qPrintable(spoken.errorText()));

        QCOMPARE(m_server.requestCount(), 1);
        const LoopbackHttpServer::Request request = m_server.requests().constFirst();
        // The bytes before the first line break are the request line. The slash has to arrive as
        // %2F; sent plainly, it would split the voice into two path segments.
        QCOMPARE(request.raw.left(request.raw.indexOf("\r\n")),
                 QByteArray("POST /v1/text-to-speech/ab%2Fc?output_format=mp3_44100_128 HTTP/1.1"));
        QCOMPARE(request.header("xi-api-key"), QByteArray("xi-test-key"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("audio/mpeg"));
        QCOMPARE(request.body, QByteArray(R"({"text":"Hallo","model_id":"eleven_flash_v2_5"})"));

        // Returned once the half second of tone was heard.
        QVERIFY2(spoken.seconds > 0.45, qPrintable(QString::number(spoken.seconds)));
        // Measured at the sound server, so it shows that the tone really came out and not merely
        // that the call took long enough.
        QVERIFY2(m_monitor.audibleSeconds() > 0.4,
                 qPrintable(QString::number(m_monitor.audibleSeconds())));
        QVERIFY(!m_provider->isPlaying());
    }

    void theBodyIsEscapedJSON()
    {
        m_server.enqueue(audio(m_tone));
        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Er sagte \"Grüß dich\"\\"),
                                            voice(QStringLiteral("v"), QStringLiteral(" m2 "))));
        QVERIFY2(spoken.succeeded(), qPrintable(spoken.errorText()));
        QCOMPARE(m_server.requests().constFirst().body,
                 QByteArray("{\"text\":\"Er sagte \\\"Gr\xc3\xbc\xc3\x9f dich\\\"\\\\\","
                            "\"model_id\":\"m2\"}"));
    }

    void anotherStatusIsTheProvidersStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("plays");

        QTest::newRow("401") << 401 << false;
        QTest::newRow("503") << 503 << false;
        // Success is not limited to 200: a 203 with audio is played like any other good answer.
        QTest::newRow("203 is success") << 203 << true;
    }

    void anotherStatusIsTheProvidersStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, plays);
        m_server.enqueue(audio(plays ? m_tone : QByteArray(R"({"detail":"no"})"), status));
        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Hallo"), voice(QStringLiteral("v"))));
        if (plays) {
            QVERIFY2(spoken.succeeded(), qPrintable(spoken.errorText()));
            return;
        }
        const auto error = spoken.errorAs<SelectionSpeechError>();
        QCOMPARE(error, SelectionSpeechError::providerHTTPStatus(status));
        // The number also has to appear in the text meant for the user. The pointer-like error may
        // be used here because the comparison above has already failed if it is empty.
        QVERIFY2(error->userText().contains(QString::number(status)), qPrintable(error->userText()));
        QCOMPARE(m_monitor.audibleSeconds(), 0.0);
    }

    void refusesBeforeAnyConnection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("voiceID");
        QTest::addColumn<bool>("keyStored");
        QTest::addColumn<QString>("error");

        // init has just stored a key, so this row needs the flag to have it removed again before
        // speaking.
        QTest::newRow("no key") << QStringLiteral("Hallo") << QStringLiteral("v") << false
                                << QStringLiteral("missingElevenLabsKey");
        QTest::newRow("blank voice") << QStringLiteral("Hallo") << QStringLiteral("  ") << true
                                     << QStringLiteral("missingElevenLabsVoice");
        // Either would become a dot segment of the path the key is sent to.
        QTest::newRow("voice ..") << QStringLiteral("Hallo") << QStringLiteral(" .. ") << true
                                  << QStringLiteral("missingElevenLabsVoice");
        QTest::newRow("voice .") << QStringLiteral("Hallo") << QStringLiteral(".") << true
                                 << QStringLiteral("missingElevenLabsVoice");
        // Text is judged after trimming, so blanks and a line break count as empty.
        QTest::newRow("blank text") << QStringLiteral(" \n ") << QStringLiteral("v") << true
                                    << QStringLiteral("emptyText");
    }

    void refusesBeforeAnyConnection()
    {
        QFETCH(QString, text);
        QFETCH(QString, voiceID);
        QFETCH(bool, keyStored);
        QFETCH(QString, error);
        if (!keyStored)
            QVERIFY(awaitTask(SecretsStore::elevenLabs().remove(SecretsStore::apiKeyAccount()))
                            .succeeded());
        const auto spoken = awaitTask(m_provider->speak(text, voice(voiceID)));
        QCOMPARE(spoken.errorText(), error);
        // A connection might still be on its way when speak returns; without the pause, a count of
        // zero would prove little.
        QTest::qWait(100);
        QCOMPARE(m_server.connectionCount(), 0);
    }

    // Saving blanks succeeds, so the refusal comes when the key is read: after trimming nothing is
    // left, and the error is the same as for a missing key.
    void aKeyOnlyOfBlanksIsNoKey()
    {
        QVERIFY(saveKey(QStringLiteral(" \t ")));
        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Hallo"), voice(QStringLiteral("v"))));
        QCOMPARE(spoken.errorAs<SelectionSpeechError>(),
                 SelectionSpeechError::missingElevenLabsKey());
        QCOMPARE(m_server.connectionCount(), 0);
    }

    void aRedirectToAnotherServerIsNotFollowed()
    {
        // The request carries the key in a header, so following the redirect would hand it to
        // another server. That server has a playable answer waiting, so a followed redirect would
        // end in success and fail the check for status 302.
        LoopbackHttpServer elsewhere;
        QVERIFY(elsewhere.start());
        LoopbackHttpServer::Response redirect;
        redirect.status = 302;
        redirect.headers = {
                {"Location", elsewhere.url(QStringLiteral("/v1/text-to-speech/v")).toEncoded()}};
        m_server.enqueue(redirect);
        elsewhere.enqueue(audio(m_tone));

        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Hallo"), voice(QStringLiteral("v"))));
        QCOMPARE(spoken.errorAs<SelectionSpeechError>(),
                 SelectionSpeechError::providerHTTPStatus(302));
        QTest::qWait(200);
        QCOMPARE(elsewhere.connectionCount(), 0);
    }

    void anAnswerTooLargeIsNotDecoded()
    {
        LoopbackHttpServer::Response huge = audio(m_tone);
        // Only the announced length is too large, by one byte; the body is the usual playable
        // tone. The refusal can therefore come from the announcement alone.
        huge.announcedLength = ElevenLabsSpeechProvider::audioAnswerLimit + 1;
        m_server.enqueue(huge);
        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Hallo"), voice(QStringLiteral("v"))));
        QCOMPARE(spoken.errorAs<SelectionSpeechError>(), SelectionSpeechError::playbackFailed());
    }

    // Status and content type look right, so only the decoder can notice. Its message must not be
    // empty and has to close the text shown to the user.
    void bytesThatAreNoAudioGiveTheDecodersError()
    {
        m_server.enqueue(audio(QByteArray("<html>Bitte später noch einmal</html>")));
        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Hallo"), voice(QStringLiteral("v"))));
        const auto error = spoken.errorAs<AudioDecodingError>();
        QVERIFY2(error, qPrintable(spoken.errorText()));
        QVERIFY(!error->decoderMessage().isEmpty());
        QVERIFY(error->userText().endsWith(error->decoderMessage()));
    }

    void aTransportFailureIsPassedOn()
    {
        LoopbackHttpServer::Response dropped;
        dropped.dropConnection = true;
        // Qt sends the request once more on a fresh connection.
        m_server.enqueue(dropped);
        m_server.enqueue(dropped);
        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Hallo"), voice(QStringLiteral("v"))));
        // The transport's own error type has to arrive, not one of the provider's errors wrapped
        // around it.
        QVERIFY2(spoken.errorAs<HttpTransportError>(), qPrintable(spoken.errorText()));
    }

    void stopDuringPlaybackEndsItAtOnce()
    {
        m_server.enqueue(audio(m_tone));
        const auto speaking =
                startTask(m_provider->speak(QStringLiteral("Hallo"), voice(QStringLiteral("v"))));
        // speak was only started, so the event loop has to run until the answer has arrived and
        // playback begins; stopping before that would test a different case.
        QTRY_VERIFY(m_provider->isPlaying());
        QTest::qWait(100);
        m_provider->stop();
        QVERIFY(!m_provider->isPlaying());
        // About 400 ms of the half second are still unplayed, so finishing within 150 ms shows
        // that the stop ended the task and not the end of the clip.
        QVERIFY(QTest::qWaitFor([&] { return speaking->done; }, 150));
        QVERIFY(speaking->outcome.errorAs<CancellationError>());
    }

    void aSecondSpeakStopsTheFirstBeforeItsRequest()
    {
        m_server.enqueue(audio(m_tone));
        m_server.enqueue(audio(m_tone));
        const auto first =
                startTask(m_provider->speak(QStringLiteral("Eins"), voice(QStringLiteral("v"))));
        QTRY_VERIFY(m_provider->isPlaying());
        // The next two checks run without returning to the event loop, so they show what starting
        // the second speak does at once: the first falls silent while the server still counts one
        // request.
        const auto second =
                startTask(m_provider->speak(QStringLiteral("Zwei"), voice(QStringLiteral("v"))));
        // Silenced before the second request could even be sent.
        QVERIFY(!m_provider->isPlaying());
        QCOMPARE(m_server.requestCount(), 1);
        QTRY_VERIFY(first->done);
        // The replaced call must end as cancelled, so its caller can tell this from a clip that
        // was heard to its end.
        QVERIFY(first->outcome.errorAs<CancellationError>());
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 10000);
        QVERIFY2(second->outcome.succeeded(), qPrintable(second->outcome.errorText()));
        QCOMPARE(m_server.requestCount(), 2);
    }

    void theCallersTokenCancelsTheRequest()
    {
        LoopbackHttpServer::Response slow = audio(m_tone);
        // Longer than the one second allowed after the cancellation below, so the task can't
        // finish in time by receiving its answer.
        slow.delayMs = 3000;
        m_server.enqueue(slow);
        CancellationToken cancellation;
        const auto speaking = startTask(m_provider->speak(
                QStringLiteral("Hallo"), voice(QStringLiteral("v")), cancellation));
        // Makes sure the request is already with the server, so the token interrupts a running
        // request and not one that was never sent.
        QVERIFY(m_server.waitForRequests(1));
        cancellation.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(speaking->done, 1000);
        QVERIFY(speaking->outcome.errorAs<CancellationError>());
        QCOMPARE(m_monitor.audibleSeconds(), 0.0);
    }
};

// Network, keyring and sound need an event loop but no window, so a core application without a GUI
// is enough.
QTEST_GUILESS_MAIN(TestElevenLabsSpeechProvider)
#include "TestElevenLabsSpeechProvider.moc"
