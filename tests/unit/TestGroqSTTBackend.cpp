/*
 * Drives the Groq transcription backend against a local HTTP server and checks both what goes over
 * the wire and what comes back. A fixture owns the temporary folder, settings and server; a test
 * queues the answers first, then builds a backend, awaits one transcription and inspects the
 * outcome and the recorded requests. Failures are expected as STTError values with a case and a
 * payload, and some must occur before any connection is made.
 */
#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "core/stt/GroqSTTBackend.h"
#include "models/STTError.h"
#include "models/SpeechSettings.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The explicit length keeps the zero bytes, at the first of which a plain C string would end. The
// line break, dashes and quote resemble multipart syntax and must still arrive unchanged.
const QByteArray audio("RIFF\x24\0\0\0WAVEfmt \r\n--\"\0\xff", 22);

// Wraps a fixed value as an asynchronous key lookup; nullopt stands for no stored key. The
// captured value lives in the lambda object and not in the coroutine frame, so the provider has to
// outlive the run of the coroutine.
GroqSTTBackend::KeyProvider key(std::optional<QString> value)
{
    return [value]() -> QCoro::Task<std::optional<QString>> { co_return value; };
}

// Member order matters: settings takes its file path from directory, so directory must be built
// first, and it is destroyed last. A backend made here uses the server's address, so the fixture
// should outlive it.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    LoopbackHttpServer server;

    Fixture() { server.start(); }

    // The name is a parameter because it travels in the request as the part's filename. The
    // content is the same for every name.
    QString recording(const QString &name = QStringLiteral("vexlo-recording-1.wav"))
    {
        const QString path = directory.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(audio);
        return path;
    }

    // The language comes from this fixture's own settings file, so a test controls it by storing a
    // value there and does not depend on the user's settings.
    GroqSTTBackend backend(
            GroqSTTBackend::KeyProvider keyProvider = key(QStringLiteral("gsk_test")))
    {
        return GroqSTTBackend(nullptr,
                              server.url(QStringLiteral("/openai/v1/audio/transcriptions")),
                              GroqSTTBackend::defaultModel(), std::move(keyProvider),
                              GroqSTTBackend::settingsLanguageProvider(SpeechSettings(settings)));
    }
};

// One text part of the multipart body: delimiter line, disposition header, blank line, value, line
// break. The closing delimiter is not included and has to be appended after the last part.
QByteArray field(const QByteArray &boundary, const QByteArray &name, const QByteArray &value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n"
            + value + "\r\n";
}

// Gives the text a user would see for this payload, so expectations follow the wording of STTError
// and do not copy it.
QString cloudFailure(const QString &payload)
{
    return STTError::cloudTranscriptionFailed(payload).userText();
}

} // namespace

class TestGroqSTTBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the other tests. The status test compares a literal German sentence and
        // would fail in another language.
        SettingsStore::standard().setValue(QStringLiteral("app_language"), QStringLiteral("de"));
    }

    void statusTextNamesTheCode()
    {
        Fixture fixture;
        // The body carries a message of its own, but the expected text names only the status code.
        fixture.server.enqueue(LoopbackHttpServer::Response::json(
                R"({"error":{"message":"Invalid API Key"}})", 401));
        GroqSTTBackend backend = fixture.backend();
        const auto outcome = awaitTask(backend.transcribe(fixture.recording()));
        QVERIFY(outcome.errorAs<STTError>());
        QCOMPARE(outcome.errorAs<STTError>()->userText(),
                 QStringLiteral("Cloud-Transkription fehlgeschlagen: Der Groq-Dienst antwortete "
                                "mit HTTP-Status 401."));
    }

    void sendsTheRequestByteForByte_data()
    {
        // A QVariant can tell a setting that was never stored from one stored as an empty string:
        // the first gives de, the second drops the field.
        QTest::addColumn<QVariant>("language"); // invalid: the setting is missing
        QTest::addColumn<QByteArray>("expectedLanguage"); // empty: no language field

        QTest::newRow("en") << QVariant(QStringLiteral("en")) << QByteArray("en");
        QTest::newRow("missing gives de") << QVariant() << QByteArray("de");
        QTest::newRow("auto as stored") << QVariant(QStringLiteral("auto")) << QByteArray("auto");
        QTest::newRow("empty leaves it out") << QVariant(QString()) << QByteArray();
    }

    void sendsTheRequestByteForByte()
    {
        QFETCH(QVariant, language);
        QFETCH(QByteArray, expectedLanguage);

        Fixture fixture;
        if (language.isValid())
            fixture.settings.setValue(QStringLiteral("language"), language);
        // Inside the raw string \n is a JSON escape, so the decoded text ends in a real line
        // break. The expected result has lost it and the outer spaces, and the unknown x_groq key
        // does no harm.
        fixture.server.enqueue(
                LoopbackHttpServer::Response::json(R"({"text":"  Hallo Welt \n","x_groq":{}})"));
        // Surrounding spaces are part of the key as stored.
        GroqSTTBackend backend = fixture.backend(key(QStringLiteral(" gsk_test ")));

        const auto outcome = awaitTask(backend.transcribe(fixture.recording()));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, QStringLiteral("Hallo Welt"));

        QCOMPARE(fixture.server.requestCount(), 1);
        const LoopbackHttpServer::Request request = fixture.server.requests().constFirst();
        QVERIFY(request.raw.startsWith("POST /openai/v1/audio/transcriptions HTTP/1.1\r\n"));
        // On the wire as it is: a header parser would drop the trailing space.
        QVERIFY2(request.raw.contains("\r\nAuthorization: Bearer  gsk_test \r\n"),
                 request.raw.left(600).constData());
        // The boundary has to be read from the header, since the pattern fixes only its form:
        // vexlo- and uppercase hex digits in groups of 8, 4, 4, 4 and 12. The captured part is
        // then used to build the expected body.
        const QRegularExpressionMatch contentType =
                QRegularExpression(
                        QStringLiteral(
                                "^multipart/form-data; boundary=(vexlo-[0-9A-F]{8}-[0-9A-F]{4}-"
                                "[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"))
                        .match(QString::fromLatin1(request.header("Content-Type")));
        QVERIFY2(contentType.hasMatch(), request.header("Content-Type").constData());
        const QByteArray boundary = contentType.captured(1).toLatin1();
        QCOMPARE(request.header("Content-Length").toLongLong(), request.body.size());

        // The order of the parts is fixed here as file, model, response_format, then language if
        // there is one. Because whole bodies are compared, a swapped part or a missing line break
        // fails the test.
        QByteArray expected = "--" + boundary
                + "\r\n" + "Content-Disposition: form-data; name=\"file\"; filename=\"vexlo-recording-1.wav\"\r\n"
                + "Content-Type: audio/wav\r\n\r\n" + audio + "\r\n"
                + field(boundary, "model", "whisper-large-v3-turbo")
                + field(boundary, "response_format", "json");
        if (!expectedLanguage.isEmpty())
            expected += field(boundary, "language", expectedLanguage);
        expected += "--" + boundary + "--\r\n";
        QCOMPARE(request.body, expected);
    }

    void unsafeFileNameAndLanguageCannotBreakTheBody()
    {
        Fixture fixture;
        // If the line breaks went through, the rest of this value would start a new line in the
        // body. The expected result is one line, enContent-Type: text/html, with the breaks
        // removed.
        fixture.settings.setValue(QStringLiteral("language"),
                                  QStringLiteral("en\r\nContent-Type: text/html\r\n"));
        fixture.server.enqueue(LoopbackHttpServer::Response::json(R"({"text":"ok"})"));
        GroqSTTBackend backend = fixture.backend();
        QVERIFY(awaitTask(backend.transcribe(fixture.recording(QStringLiteral("a\"b\r\nc.wav"))))
                        .succeeded());

        const QByteArray body = fixture.server.requests().constFirst().body;
        // In the filename the characters are escaped and not dropped: the quote becomes %22, the
        // carriage return %0D and the line feed %0A. A bare quote would end the filename early.
        QVERIFY(body.contains(
                "; filename=\"a%22b%0D%0Ac.wav\"\r\nContent-Type: audio/wav\r\n\r\n"));
        // The delimiter follows the value directly, which shows that the trailing line break of
        // the setting is gone too.
        QVERIFY(body.contains("name=\"language\"\r\n\r\nenContent-Type: text/html\r\n--"));
    }

    void refusesAMissingOrUnusableKeyWithoutConnecting_data()
    {
        // Selects the provider in the switch of the test. A missing key, an empty one and a
        // failing lookup share one message; a key with forbidden characters has another.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expectedKey");
        const QString noKey = QStringLiteral("error.stt.cloudnokey");
        const QString badKey = QStringLiteral("error.stt.cloudbadkey");
        QTest::newRow("no key") << 0 << noKey;
        QTest::newRow("empty key") << 1 << noKey;
        QTest::newRow("reader throws") << 2 << noKey;
        QTest::newRow("line break in key") << 3 << badKey;
        QTest::newRow("control character in key") << 4 << badKey;
    }

    void refusesAMissingOrUnusableKeyWithoutConnecting()
    {
        QFETCH(int, kind);
        QFETCH(QString, expectedKey);
        Fixture fixture;
        GroqSTTBackend::KeyProvider provider;
        switch (kind) {
        case 0:
            provider = key(std::nullopt);
            break;
        case 1:
            provider = key(QString());
            break;
        case 2:
            // The unreachable co_return is what makes this lambda a coroutine. Without it the
            // exception would leave the call itself and would not be delivered through the task.
            provider = []() -> QCoro::Task<std::optional<QString>> {
                throw TextError(QStringLiteral("keyring locked"));
                co_return std::nullopt;
            };
            break;
        case 3:
            // Sent as it is, this key would end the Authorization header and add a second header
            // line.
            provider = key(QStringLiteral("gsk_test\r\nX-Injected: 1"));
            break;
        case 4:
            provider = key(QStringLiteral("gsk_\ttest"));
            break;
        }
        GroqSTTBackend backend = fixture.backend(provider);
        // A refused key costs no file access either: the recording does not exist.
        const auto outcome = awaitTask(
                backend.transcribe(fixture.directory.filePath(QStringLiteral("none.wav"))));
        const auto error = outcome.errorAs<STTError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), STTError::Case::cloudTranscriptionFailed);
        QCOMPARE(error->userText(), cloudFailure(Lni(expectedKey)));
        QVERIFY(error->payload() != expectedKey); // the table has a text for it
        // Runs the event loop for a moment so that a late connection would be counted before the
        // check for zero.
        QTest::qWait(50);
        QCOMPARE(fixture.server.connectionCount(), 0);
    }

    void mapsAnswersAndFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("expectedCase");
        QTest::addColumn<QString>("expectedPayload"); // null: not compared

        const int cloud = int(STTError::Case::cloudTranscriptionFailed);
        // The body alone would be a valid transcription, so this row shows that the status decides
        // first.
        QTest::newRow("401 whatever the body")
                << 401 << QByteArray(R"({"text":"hallo"})") << false << cloud
                << Lni(QStringLiteral("error.stt.cloudstatus"), 401);
        QTest::newRow("500") << 500 << QByteArray("oops") << false << cloud
                             << Lni(QStringLiteral("error.stt.cloudstatus"), 500);
        // Well-formed JSON whose text is blank counts as an empty transcription and not as a cloud
        // failure, unlike the malformed answers below.
        QTest::newRow("spaces only") << 200 << QByteArray(R"({"text":"  \n "})") << false
                                     << int(STTError::Case::transcriptionEmpty) << QString();
        QTest::newRow("no text key") << 200 << QByteArray(R"({"error":"x"})") << false << cloud
                                     << Lni(QStringLiteral("error.stt.cloudbadresponse"));
        QTest::newRow("text not a string") << 200 << QByteArray(R"({"text":3})") << false << cloud
                                           << Lni(QStringLiteral("error.stt.cloudbadresponse"));
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false << cloud
                                  << Lni(QStringLiteral("error.stt.cloudbadresponse"));
        QTest::newRow("connection dropped") << 200 << QByteArray() << true << cloud << QString();
    }

    void mapsAnswersAndFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, expectedCase);
        QFETCH(QString, expectedPayload);

        Fixture fixture;
        LoopbackHttpServer::Response response = LoopbackHttpServer::Response::json(body, status);
        response.dropConnection = drop;
        fixture.server.enqueue(response);
        fixture.server.enqueue(response); // a dropped connection may be retried once
        GroqSTTBackend backend = fixture.backend();

        const auto outcome = awaitTask(backend.transcribe(fixture.recording()));
        const auto error = outcome.errorAs<STTError>();
        QVERIFY(error);
        QCOMPARE(int(error->errorCase()), expectedCase);
        // A null expectation means the wording is not fixed. A cloud failure must then still carry
        // some description, while for an empty transcription the payload is not looked at.
        if (!expectedPayload.isNull())
            QCOMPARE(error->payload().value_or(QString()), expectedPayload);
        else if (expectedCase == int(STTError::Case::cloudTranscriptionFailed))
            QVERIFY(!error->payload().value_or(QString()).isEmpty());
    }

    void transportAndFileErrorsCarryTheirDescription()
    {
        Fixture fixture;
        // A good answer is waiting, so a backend that sent a request despite the missing file
        // could succeed and fail the error check.
        fixture.server.enqueue(LoopbackHttpServer::Response::json(R"({"text":"x"})"));
        GroqSTTBackend backend = fixture.backend();

        // The recording cannot be read: nothing is sent.
        const auto unreadable = awaitTask(
                backend.transcribe(fixture.directory.filePath(QStringLiteral("gone.wav"))));
        QVERIFY(unreadable.errorAs<STTError>());
        QCOMPARE(unreadable.errorAs<STTError>()->errorCase(),
                 STTError::Case::cloudTranscriptionFailed);
        QVERIFY(!unreadable.errorAs<STTError>()->payload().value_or(QString()).isEmpty());
        QCOMPARE(fixture.server.connectionCount(), 0);

        // Nobody listens at the endpoint.
        quint16 closedPort = 0;
        {
            // Called without a port, listen() takes a free one. The end of the block closes the
            // probe, so its number is known but connecting to it is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        GroqSTTBackend closed(nullptr,
                              QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)),
                              GroqSTTBackend::defaultModel(), key(QStringLiteral("gsk")), {});
        const auto refused = awaitTask(closed.transcribe(fixture.recording()));
        QVERIFY(refused.errorAs<STTError>());
        QCOMPARE(refused.errorAs<STTError>()->errorCase(), STTError::Case::cloudTranscriptionFailed);
        // The payload has to carry the reason from the network layer; case is ignored so that only
        // the word matters.
        QVERIFY(refused.errorAs<STTError>()->payload().value_or(QString()).contains(
                QStringLiteral("refused"), Qt::CaseInsensitive));
    }

    // A byte now and then keeps the inactivity timer from firing; the deadline ends it anyway.
    void trickleEndsAtTheDeadline()
    {
        Fixture fixture;
        fixture.server.enqueue(LoopbackHttpServer::Response::inPieces(QByteArray(600, ' '), 1, 100));
        // Built by hand because the fixture's helper offers no way to pass the one-second limit.
        GroqSTTBackend backend(
                nullptr, fixture.server.url(QStringLiteral("/openai/v1/audio/transcriptions")),
                GroqSTTBackend::defaultModel(), key(QStringLiteral("gsk")), {},
                std::chrono::seconds(1));
        const auto outcome = awaitTask(backend.transcribe(fixture.recording()));
        QVERIFY(outcome.errorAs<STTError>());
        QCOMPARE(outcome.errorAs<STTError>()->errorCase(), STTError::Case::timeout);
        // The expected case is timeout, not a general cloud failure. The bound is far above the
        // one-second limit, so a slow machine still passes.
        QVERIFY2(outcome.seconds < 30, qPrintable(QString::number(outcome.seconds)));
    }
};

// Sets up a QCoreApplication, whose event loop the sockets and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestGroqSTTBackend)
#include "TestGroqSTTBackend.moc"
