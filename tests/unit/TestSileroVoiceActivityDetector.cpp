/*
 * Runs the voice activity detector against a real model file, with spoken audio made by
 * command-line tools and a local HTTP server in place of the model hub. One test plays a sentence
 * from a separate thread and checks when, how often and on which thread the end of speech is
 * reported. The others check how the model gets into its folder and when the detector counts as
 * available. Starting is asynchronous, so tests configure the detector first and then wait for
 * availability or a log line. The models folder is removed before each test, so a test that needs
 * the model in place has to install it.
 */
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "TestMicrophone.h"
#include "core/audio/SileroVoiceActivityDetector.h"
#include "platform/engines/WhisperSileroVadPackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>

namespace {

// The macro has to expand to a string literal, since it is joined to the file name at compile
// time.
const QString sharedModel = QStringLiteral(VEXLO_SHARED_MODELS_DIR "/silero-v6.2.0-ggml.bin");

// 16 kHz mono float samples of an audio file, with `silenceSeconds` of silence appended.
std::vector<float> samplesOf(const QString &audioFile, double silenceSeconds)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {audioFile, QStringLiteral("-t"), QStringLiteral("f32"), QStringLiteral("-r"),
               QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
               QStringLiteral("-"), QStringLiteral("pad"), QStringLiteral("0"),
               QString::number(silenceSeconds)});
    // If sox cannot run, its output is empty and so is the returned vector; the sentence test
    // checks the length before it uses the samples.
    sox.waitForFinished(30000);
    const QByteArray bytes = sox.readAllStandardOutput();
    // The division drops an incomplete sample at the end, and the copy below uses the rounded
    // count, so it stays inside both buffers.
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// Feeds the samples in 4096-frame buffers from a thread of its own, as the audio thread does,
// `bufferMilliseconds` apart; `fed` counts the samples handed over so far.
QThread *feed(VoiceActivityDetecting &detector, std::vector<float> samples, int bufferMilliseconds,
              std::atomic<qint64> &fed)
{
    // The thread owns its samples, but the detector and the counter are captured by reference and
    // must outlive it. The caller waits for the thread to finish and then deletes it.
    QThread *thread = QThread::create([&detector, samples = std::move(samples), bufferMilliseconds,
                                       &fed] {
        const AudioFormat format{16000.0, 1};
        for (std::size_t first = 0; first < samples.size(); first += 4096) {
            // The last buffer holds just the remainder: 10000 samples go out as 4096, 4096 and
            // 1808.
            const quint32 frames = quint32(std::min<std::size_t>(4096, samples.size() - first));
            AudioBuffer buffer(format, frames);
            std::memcpy(buffer.channelData(0), samples.data() + first, frames * sizeof(float));
            buffer.setFrameLength(frames);
            detector.process(buffer);
            // Counted after process() returns, so the number never runs ahead of what the detector
            // was given.
            fed += frames;
            // A full buffer holds 256 ms of sound. A pause of 64 ms therefore feeds at up to four
            // times real speed, and 16 ms at up to sixteen times.
            QThread::msleep(bufferMilliseconds);
        }
    });
    thread->start();
    return thread;
}

} // namespace

class TestSileroVoiceActivityDetector : public QObject
{
    Q_OBJECT

private:
    QString modelsFolder() const { return m_home.filePath(QStringLiteral("models")); }

    // Links the shared model under the file name that the package looks for. The folder has to be
    // made first because init() removes it.
    void installModel()
    {
        QVERIFY(QDir().mkpath(modelsFolder()));
        QVERIFY(QFile::link(sharedModel,
                            modelsFolder() + QStringLiteral("/ggml-silero-v6.2.0.bin")));
    }

    QTemporaryDir m_home;

private Q_SLOTS:
    // Removing a folder that does not exist also succeeds, so the first test passes here. A linked
    // model loses only its link, and the shared file stays.
    void init() { QVERIFY(QDir(modelsFolder()).removeRecursively()); }

    void reportsTheEndOfASentenceOnce()
    {
        installModel();
        const QString speech = m_home.filePath(QStringLiteral("sentence.wav"));
        QVERIFY(TestMicrophone::speakToFile(
                QStringLiteral("Dies ist ein kurzer Satz für die Erkennung der Sprachaktivität."),
                speech));
        const std::vector<float> sentence = samplesOf(speech, 0.0);
        // Requires more than one second of sound at 16 kHz, so a failed conversion stops the test
        // here and not in the timing checks.
        QVERIFY(sentence.size() > 16000);

        SileroVoiceActivityDetector detector(
                std::make_shared<WhisperSileroVadPackage>(modelsFolder(), QUrl()));
        std::atomic<qint64> fed = 0;
        QList<qint64> ends; // samples fed when each end of speech arrived
        // The callback has to arrive on the main thread, which is why the list needs no lock. The
        // counter is atomic because the feeding thread writes it.
        detector.configure(0.01f, 3.0, true, [&] {
            QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
            ends << fed.load();
        });
        // configure() returns before the model is loaded, so the recording must not begin until
        // the detector is available.
        QTRY_VERIFY_WITH_TIMEOUT(detector.isAvailable(), 10000);

        // The sentence, 3 s of silence, and the sentence again: only the first end counts.
        std::vector<float> samples = samplesOf(speech, 3.0);
        samples.insert(samples.end(), sentence.begin(), sentence.end());
        const std::vector<float> tail = samplesOf(speech, 3.0);
        // Takes only the last 3 s, which are the padding, so the full sequence is sentence,
        // silence, sentence, silence. The second sentence thus has a complete end of its own that
        // must not be reported.
        samples.insert(samples.end(), tail.end() - 3 * 16000, tail.end());
        detector.beginRecording();
        QThread *feeder = feed(detector, samples, 64, fed);
        QTRY_VERIFY_WITH_TIMEOUT(feeder->isFinished(), 60000);
        delete feeder;
        // Keeps the event loop running a little longer, so that a surplus second report still on
        // its way would be counted below.
        QTest::qWait(500);
        detector.endRecording();

        QCOMPARE(ends.size(), 1);
        // After the sentence and its 0.75 s of closing silence, well before the second sentence.
        const qint64 sentenceEnd = qint64(sentence.size());
        // The limits are 0.5 s and 3 s after the sentence, as 8000 and 48000 samples; the second
        // sentence begins at the upper one. The count is of samples fed, so the check does not
        // depend on the feeding speed.
        QVERIFY2(ends[0] > sentenceEnd + 8000 && ends[0] < sentenceEnd + 3 * 16000,
                 qPrintable(QString::number(ends[0] - sentenceEnd)));

        // A new recording reports its own end again.
        detector.beginRecording();
        // Reset while no feeding thread is running, before the next one starts to count.
        fed = 0;
        feeder = feed(detector, samplesOf(speech, 2.0), 16, fed);
        // The list was not cleared, so two entries mean one end from each recording.
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 2, 30000);
        QTRY_VERIFY(feeder->isFinished());
        delete feeder;
        detector.endRecording();
    }

    void modelComesFromTheHubOnFirstUse_data()
    {
        QTest::addColumn<LoopbackHttpServer::Response>("response");
        QTest::addColumn<bool>("available");
        QFile model(sharedModel);
        QVERIFY(model.open(QIODevice::ReadOnly));
        LoopbackHttpServer::Response whole;
        whole.body = model.readAll();
        // Sends the body in pieces with short pauses, so the download has to be put together from
        // several parts.
        whole.chunkSize = 100000;
        whole.chunkDelayMs = 20;
        LoopbackHttpServer::Response truncated = whole;
        // Announces the full length but sends only the first 300000 bytes, so the end of the data
        // comes too early. The model must be larger than that for the row to differ from the whole
        // download.
        truncated.announcedLength = whole.body.size();
        truncated.body = whole.body.left(300000);
        QTest::newRow("downloaded") << whole << true;
        QTest::newRow("not found") << LoopbackHttpServer::Response::text("Not Found", 404) << false;
        QTest::newRow("cut short") << truncated << false;
    }

    void modelComesFromTheHubOnFirstUse()
    {
        QFETCH(LoopbackHttpServer::Response, response);
        QFETCH(bool, available);
        LoopbackHttpServer hub;
        QVERIFY(hub.start());
        // The answer has to be queued before configure(), which sets off the request.
        hub.enqueue(response);
        LogCapture log;
        SileroVoiceActivityDetector detector(std::make_shared<WhisperSileroVadPackage>(
                modelsFolder(), hub.url(QStringLiteral("/ggml-org/whisper-vad/resolve/main/"))));
        detector.configure(0.01f, 3.0, true, [] {});
        const QString modelPath = modelsFolder() + QStringLiteral("/ggml-silero-v6.2.0.bin");
        if (available) {
            QTRY_VERIFY_WITH_TIMEOUT(detector.isAvailable(), 15000);
            QFile model(modelPath);
            QVERIFY(model.open(QIODevice::ReadOnly));
            // The stored file must match the sent body byte for byte; being available alone would
            // not show that.
            QCOMPARE(model.readAll(), response.body);
        } else {
            // The detector is unavailable from the start, so that state cannot tell when the
            // attempt has failed. The log line can, and it must appear once.
            QTRY_COMPARE_WITH_TIMEOUT(
                    log.linesStartingWith(QStringLiteral("[Vexlo.silero] start failed: ")).size(),
                    1, 15000);
            const QString line =
                    log.linesStartingWith(QStringLiteral("[Vexlo.silero] start failed: "))
                            .constFirst();
            QVERIFY2(line.endsWith(QStringLiteral(" — fallback RMS")), qPrintable(line));
            QVERIFY(!detector.isAvailable());
            // A failed download leaves nothing under the final name, where a later start would
            // look for a finished model.
            QVERIFY(!QFile::exists(modelPath));
        }
        // One request in each row, so a failure is not followed by another try during the test.
        QCOMPARE(hub.requestCount(), 1);
        QCOMPARE(hub.requests().constFirst().path,
                 QByteArray("/ggml-org/whisper-vad/resolve/main/ggml-silero-v6.2.0.bin"));
        // Partial files must be gone after success and failure alike.
        QVERIFY(QDir(modelsFolder())
                        .entryList({QStringLiteral("ggml-silero-v6.2.0.bin.*.partial")}, QDir::Files)
                        .isEmpty());
    }

    void onlyTheLatestConfigurationCounts()
    {
        LoopbackHttpServer hub;
        QVERIFY(hub.start());
        LogCapture log;
        SileroVoiceActivityDetector detector(std::make_shared<WhisperSileroVadPackage>(
                modelsFolder(), hub.url(QStringLiteral("/"))));

        // Another provider: nothing is loaded or fetched.
        detector.configure(0.01f, 3.0, false, [] {});
        // Allows time for an unwanted request to show up before the checks that nothing happened.
        QTest::qWait(300);
        QCOMPARE(hub.requestCount(), 0);
        QVERIFY(!detector.isAvailable());

        // A start that a newer configuration overtook does not make the detector available.
        installModel();
        detector.configure(0.01f, 3.0, true, [] {});
        // Follows the previous call directly, so the first start is overtaken while it is still
        // under way. The wait after it gives that start time to finish and, wrongly, make the
        // detector available.
        detector.configure(0.01f, 3.0, false, [] {});
        QTest::qWait(1000);
        QVERIFY(!detector.isAvailable());
        // Switching on again must still work after an overtaken start.
        detector.configure(0.01f, 3.0, true, [] {});
        QTRY_VERIFY(detector.isAvailable());
        // The model was in the folder by then, so the hub has not been asked once in the whole
        // test.
        QCOMPARE(hub.requestCount(), 0);
        // Being overtaken or switched off is not a failure, so no line with this prefix may be
        // logged.
        QVERIFY(log.linesStartingWith(QStringLiteral("[Vexlo.silero]")).isEmpty());
    }
};

// Runs the tests under a QCoreApplication without a display; its event loop is what the waiting
// macros keep turning.
QTEST_GUILESS_MAIN(TestSileroVoiceActivityDetector)
#include "TestSileroVoiceActivityDetector.moc"
