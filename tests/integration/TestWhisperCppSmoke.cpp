// The whisper.cpp pieces the recognisers stand on link, load their test models and run:
// libwhisper, libparakeet, the Silero VAD and the bundled whisper-cli tool.

#include "TestMicrophone.h"

#include <parakeet.h>
#include <whisper.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// The macro must be a string literal, because it is joined to "/" at compile time.
QString model(const char *name)
{
    return QStringLiteral(VEXLO_SHARED_MODELS_DIR "/") + QString::fromLatin1(name);
}

// 16 kHz mono float samples of a WAV file, converted by sox.
std::vector<float> readSamples(const QString &wavPath)
{
    QProcess sox;
    // "-" sends headerless 32-bit floats to standard output, so the bytes can be copied straight
    // into the vector.
    sox.start(QStringLiteral("sox"), {wavPath, QStringLiteral("-t"), QStringLiteral("f32"), QStringLiteral("-r"),
                                      QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                                      QStringLiteral("-")});
    sox.waitForFinished(30000);
    const QByteArray bytes = sox.readAllStandardOutput();
    // Rounds down to whole samples, and the copy uses the same size: 10 bytes would give 2 samples
    // and copy 8 bytes. If sox yields nothing, the result is empty.
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// The number of speech segments, or -1 when the library fails. Keeping failure apart from 0
// matters to the silence check, which expects exactly 0.
int speechSegments(whisper_vad_context *context, const std::vector<float> &samples)
{
    if (!whisper_vad_detect_speech(context, samples.data(), int(samples.size())))
        return -1;
    // Works on the probabilities the detection call has just left in the context, so the two calls
    // must stay in this order.
    whisper_vad_segments *segments = whisper_vad_segments_from_probs(context, whisper_vad_default_params());
    if (!segments)
        return -1;
    const int count = whisper_vad_segments_n_segments(segments);
    // The segments belong to the caller; the count is read before they are freed.
    whisper_vad_free_segments(segments);
    return count;
}

} // namespace

class TestWhisperCppSmoke : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whisperLoadsTinyModel()
    {
        whisper_context_params parameters = whisper_context_default_params();
        // All model tests here run on the CPU, so their result does not depend on a graphics card.
        parameters.use_gpu = false;
        // The temporary from toUtf8() lives until the end of the full statement, so its pointer
        // stays valid during the load.
        whisper_context *context
                = whisper_init_from_file_with_params(model("for-tests-ggml-tiny.bin").toUtf8().constData(), parameters);
        QVERIFY(context);
        // A vocabulary size above zero shows that the model's contents were read, not merely that
        // a context was allocated.
        QVERIFY(whisper_n_vocab(context) > 0);
        whisper_free(context);
    }

    void parakeetLoadsTestModel()
    {
        parakeet_context_params parameters = parakeet_context_default_params();
        parameters.use_gpu = false;
        parakeet_context *context = parakeet_init_from_file_with_params(
                model("for-tests-ggml-parakeet-tdt.bin").toUtf8().constData(), parameters);
        QVERIFY(context);
        QVERIFY(parakeet_n_vocab(context) > 0);
        parakeet_free(context);
    }

    void vadFindsSpeechButNotSilence()
    {
        whisper_vad_context_params parameters = whisper_vad_default_context_params();
        parameters.use_gpu = false;
        parameters.n_threads = 2;
        whisper_vad_context *context = whisper_vad_init_from_file_with_params(
                model("silero-v6.2.0-ggml.bin").toUtf8().constData(), parameters);
        QVERIFY(context);

        QTemporaryDir directory;
        const QString speech = directory.filePath(QStringLiteral("speech.wav"));
        QVERIFY(TestMicrophone::speakToFile(
                QStringLiteral("Guten Morgen, das ist ein Test der Spracherkennung."), speech));
        const std::vector<float> spoken = readSamples(speech);
        // More than one second at 16 kHz. An empty result from a failed conversion stops here
        // instead of looking like missed speech.
        QVERIFY(spoken.size() > 16000);
        QVERIFY(speechSegments(context, spoken) >= 1);

        // Three seconds, 48000 zero samples. The same context is used again, so anything left over
        // from the spoken run could show up as a segment.
        const std::vector<float> silence(16000 * 3, 0.0f);
        QCOMPARE(speechSegments(context, silence), 0);
        whisper_vad_free(context);
    }

    void bundledWhisperCliRuns()
    {
        const QString tool = QStringLiteral(VEXLO_BUILD_RESOURCE_DIR "/Tools/whisper-cli");
        QVERIFY2(QFile::exists(tool), qPrintable(tool));
        QProcess process;
        process.start(tool, {QStringLiteral("-h")});
        QVERIFY(process.waitForFinished(30000));
        // The exit code means something only after a normal exit, so the status is checked first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Both channels are joined, so the check holds whichever one the help is printed to.
        const QByteArray help = process.readAllStandardOutput() + process.readAllStandardError();
        QVERIFY(help.contains("usage"));
    }
};

// No window is opened here, so a core application without a display connection is enough.
QTEST_GUILESS_MAIN(TestWhisperCppSmoke)
#include "TestWhisperCppSmoke.moc"
