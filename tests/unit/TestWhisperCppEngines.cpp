/*
 * Runs the Parakeet and Whisper backends end to end on small model files, with a loopback HTTP
 * server in place of the model hub. A package fetches the model file into a folder under the
 * shared temporary directory, and for Parakeet also writes a converted copy. The backend on top of
 * it loads the result and transcribes a recording made once before the first test. The hub's
 * request count shows when a file was fetched and when the copy on disk was enough. One Parakeet
 * model is built in memory, with wider matrices, because the stock test model passes through
 * conversion unchanged.
 */
#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "TestMicrophone.h"
#include "core/stt/ParakeetBackend.h"
#include "core/stt/WhisperKitBackend.h"
#include "models/STTError.h"
#include "models/SpeechEngineError.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "platform/engines/WhisperCppWhisperKitPackage.h"
#include "support/SettingsStore.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// The folder is a macro set by the build and joined to the file name at compile time, so the macro
// has to expand to a string literal.
const QString parakeetModel =
        QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-parakeet-tdt.bin");
const QString whisperModel = QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-tiny.bin");
// The hub folders serve twice: as the base address given to a package and as the start of the path
// that the loopback server answers. File names are appended directly, so the closing slash has to
// stay.
const QString parakeetHubFolder = QStringLiteral("/ggml-org/parakeet-GGUF/resolve/main/");
const QString whisperHubFolder = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/");

// A file that cannot be opened gives the same empty array as an empty file. Tests therefore check
// that a model is not empty before comparing with it; otherwise a missing source and a missing
// copy would count as equal.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The model hub on loopback: one file under its hub path, everything else 404.
void serve(LoopbackHttpServer &hub, const QString &path, const QByteArray &body)
{
    // The handler runs after this function has returned, so it keeps its own copies of the path
    // and the body. The path is turned into UTF-8 once, here, because it is compared with the
    // bytes of the request.
    hub.setHandler([path = path.toUtf8(), body](const LoopbackHttpServer::Request &request) {
        if (request.method == "GET" && request.path == path)
            return LoopbackHttpServer::Response::inPieces(body, 4096, 1);
        // A request for a wrong file name ends up here, so a package that asks for anything but
        // the expected path fails its download.
        return LoopbackHttpServer::Response::text("not found", 404);
    });
}

// The test model grown to widths that fit q8_0's 32-value blocks (state, channels and prediction
// width 32), with the same layout and vocabulary and small pseudo-random weights, so that its
// conversion really quantises.
QByteArray widenedParakeetModel()
{
    // The stock file supplies the header and the preamble. Its tensors are not read, since all of
    // them are written anew below.
    const QByteArray tiny = contentsOf(parakeetModel);
    QDataStream in(tiny);
    // QDataStream is big-endian by default, while the model file is little-endian. Without this
    // line every header value and length would be read with its bytes swapped.
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 magic = 0;
    qint32 header[15];
    in >> magic;
    // The header is used by position: 2, 9 and 11 are overwritten with new widths, while 0, 3, 5,
    // 8, 10 and 13 keep their values and go into the tensor shapes.
    for (qint32 &value : header)
        in >> value;
    // The filter bank, window, durations and vocabulary stay as they are.
    const qsizetype preambleStart = 4 + 15 * 4;
    // The preamble has no total length, so its end is found by walking it: each block states its
    // size, and that many bytes are skipped. A filter bank of 80 by 201 floats, for example, would
    // take 80 * 201 * 4 = 64320 bytes.
    qint32 mels = 0, bins = 0, window = 0, tokens = 0, length = 0;
    in >> mels >> bins;
    in.skipRawData(mels * bins * 4);
    in >> window;
    // The durations follow the window without a count of their own; their number comes from
    // header[13], and each takes 4 bytes.
    in.skipRawData(window * 4 + header[13] * 4);
    in >> tokens;
    // Vocabulary entries differ in length, each being a 4-byte length followed by that many bytes,
    // so they have to be stepped through one at a time.
    for (qint32 token = 0; token < tokens; ++token) {
        in >> length;
        in.skipRawData(length);
    }
    // The stream now stands at the first tensor. The bytes from preambleStart up to here are
    // copied unchanged into the new file.
    const qsizetype preambleEnd = in.device()->pos();

    // The head count is kept, and the position biases below are state / heads values wide, so it
    // has to divide 32 evenly. With 4 heads, for example, they become 8 by 4.
    const qint32 state = 32, channels = 16, prediction = 32, heads = header[3];
    // The convolutions shrink the feature axis by header[8], and what is left is flattened over
    // the channels. With 128 features and a factor of 8, for example, the projection would take
    // 128 / 8 * 16 = 256 inputs.
    const qint32 features = header[5] / header[8] * channels;
    // The embedding has one row more than header[0] counts. The joint network's output adds one
    // value per duration to that, so both sizes follow the stock file's vocabulary and durations.
    const qint32 vocabulary = header[0] + 1, jointOut = vocabulary + header[13];
    // Header and tensor shapes describe the same widths. Whoever changes one of these three values
    // changes both, since the shapes below are built from the same constants.
    header[2] = state;
    header[9] = channels;
    header[11] = prediction;
    // Extents run from the innermost dimension outwards, as ggml stores them, so the first number
    // is the row length that has to fill whole q8_0 blocks. A {4 * state, state} matrix has rows
    // of 128 values, which is 4 blocks of 32.
    const QList<QPair<QByteArray, QList<qint32>>> shapes = {
            {"encoder.pre_encode.out.weight", {features, state}},
            {"encoder.pre_encode.out.bias", {state}},
            {"encoder.pre_encode.conv.0.weight", {3, 3, 1, channels}},
            {"encoder.pre_encode.conv.0.bias", {1, 1, channels, 1}},
            {"encoder.pre_encode.conv.2.weight", {3, 3, 1, channels}},
            {"encoder.pre_encode.conv.2.bias", {1, 1, channels, 1}},
            {"encoder.pre_encode.conv.3.weight", {1, 1, channels, channels}},
            {"encoder.pre_encode.conv.3.bias", {1, 1, channels, 1}},
            {"encoder.pre_encode.conv.5.weight", {3, 3, 1, channels}},
            {"encoder.pre_encode.conv.5.bias", {1, 1, channels, 1}},
            {"encoder.pre_encode.conv.6.weight", {1, 1, channels, channels}},
            {"encoder.pre_encode.conv.6.bias", {1, 1, channels, 1}},
            {"encoder.layers.0.norm_feed_forward1.weight", {state}},
            {"encoder.layers.0.norm_feed_forward1.bias", {state}},
            {"encoder.layers.0.feed_forward1.linear1.weight", {state, 4 * state}},
            {"encoder.layers.0.feed_forward1.linear2.weight", {4 * state, state}},
            {"encoder.layers.0.norm_conv.weight", {state}},
            {"encoder.layers.0.norm_conv.bias", {state}},
            {"encoder.layers.0.conv.pointwise_conv1.weight", {state, 2 * state}},
            {"encoder.layers.0.conv.depthwise_conv.weight", {header[10], state}},
            {"encoder.layers.0.conv.batch_norm.weight", {state}},
            {"encoder.layers.0.conv.batch_norm.bias", {state}},
            {"encoder.layers.0.conv.batch_norm.running_mean", {state}},
            {"encoder.layers.0.conv.batch_norm.running_var", {state}},
            {"encoder.layers.0.conv.batch_norm.num_batches_tracked", {1}},
            {"encoder.layers.0.conv.pointwise_conv2.weight", {state, state}},
            {"encoder.layers.0.norm_self_att.weight", {state}},
            {"encoder.layers.0.norm_self_att.bias", {state}},
            {"encoder.layers.0.self_attn.pos_bias_u", {state / heads, heads}},
            {"encoder.layers.0.self_attn.pos_bias_v", {state / heads, heads}},
            {"encoder.layers.0.self_attn.linear_q.weight", {state, state}},
            {"encoder.layers.0.self_attn.linear_k.weight", {state, state}},
            {"encoder.layers.0.self_attn.linear_v.weight", {state, state}},
            {"encoder.layers.0.self_attn.linear_out.weight", {state, state}},
            {"encoder.layers.0.self_attn.linear_pos.weight", {state, state}},
            {"encoder.layers.0.norm_feed_forward2.weight", {state}},
            {"encoder.layers.0.norm_feed_forward2.bias", {state}},
            {"encoder.layers.0.feed_forward2.linear1.weight", {state, 4 * state}},
            {"encoder.layers.0.feed_forward2.linear2.weight", {4 * state, state}},
            {"encoder.layers.0.norm_out.weight", {state}},
            {"encoder.layers.0.norm_out.bias", {state}},
            {"decoder.prediction.embed.weight", {prediction, vocabulary}},
            {"decoder.prediction.dec_rnn.lstm.weight_ih_l0", {prediction, 4 * prediction}},
            {"decoder.prediction.dec_rnn.lstm.weight_hh_l0", {prediction, 4 * prediction}},
            {"decoder.prediction.dec_rnn.lstm.bias_h_l0", {4 * prediction}},
            {"joint.pred.weight", {prediction, prediction}},
            {"joint.pred.bias", {prediction}},
            {"joint.enc.weight", {state, prediction}},
            {"joint.enc.bias", {prediction}},
            {"joint.joint_net.2.weight", {prediction, jointOut}},
            {"joint.joint_net.2.bias", {jointOut}},
    };

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // QDataStream writes a float as 8 bytes unless told otherwise. Tensor data is 4 bytes per
    // value, so without this line every tensor would be twice its declared size.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << magic;
    for (qint32 value : header)
        out << value;
    out.writeRawData(tiny.constData() + preambleStart, int(preambleEnd - preambleStart));
    // A fixed start value gives the same weights on every run, so a failure of the test that uses
    // them can be repeated.
    quint32 seed = 1;
    for (const auto &[name, extent] : shapes) {
        // A tensor starts with its number of dimensions, the length of its name and its type,
        // where 0 is ggml's 32-bit float. Then come the extents, the name without a terminator and
        // the values, with no padding in between.
        out << qint32(extent.size()) << qint32(name.size()) << qint32(0);
        // The count is the product of the extents and sets how many floats follow. It has to match
        // them exactly, because the next tensor begins right after the last value.
        qint64 count = 1;
        for (qint32 value : extent) {
            out << value;
            count *= value;
        }
        out.writeRawData(name.constData(), int(name.size()));
        for (qint64 i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The upper 24
            // bits become a fraction from 0 to below 1, shifted and scaled to -0.1 up to 0.1. From
            // seed 1 the first step gives 1015568748, then 3967065 after the shift, a fraction of
            // about 0.2365 and a weight of about -0.0527.
            seed = seed * 1664525u + 1013904223u;
            out << (float(seed >> 8) / float(1 << 24) - 0.5f) * 0.2f;
        }
    }
    return bytes;
}

// Sorted by name, so the result can be compared with a fixed list. Subfolders and hidden files are
// left out, and a folder that does not exist gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. The tests share the temporary
// directory and the recording, and each takes its own model folder and settings file, so that no
// test finds a model or setting left by another.
class TestWhisperCppEngines : public QObject
{
    Q_OBJECT

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_directory;
    // Path of the recording that the transcribing tests share. The tests read it and do not write
    // to it.
    QString m_speech;

private Q_SLOTS:
    // If making the recording fails here, Qt Test skips all the tests, so none of them has to
    // check that the file exists.
    void initTestCase()
    {
        m_speech = m_directory.filePath(QStringLiteral("speech.wav"));
        QVERIFY(TestMicrophone::speakToFile(QStringLiteral("Guten Morgen, wie geht es dir?"),
                                            m_speech));
    }

    // Follows one model from an empty folder to a loaded backend, then repeats the load with a
    // second backend to show which steps are left out once the files are there.
    void parakeetDownloadsConvertsLoadsAndRecognisesOnce()
    {
        LoopbackHttpServer hub;
        QVERIFY(hub.start());
        const QByteArray model = contentsOf(parakeetModel);
        QVERIFY(!model.isEmpty());
        serve(hub, parakeetHubFolder + WhisperCppParakeetPackage::sourceFileName(), model);
        const QString folder = m_directory.filePath(QStringLiteral("models/parakeet"));
        const auto package =
                std::make_shared<WhisperCppParakeetPackage>(folder, hub.url(parakeetHubFolder));
        QVERIFY(!package->modelsExist());

        SettingsStore settings(m_directory.filePath(QStringLiteral("parakeet.json")));
        ParakeetBackend backend(SpeechSettings(settings), package);
        QList<ParakeetModelLoadEvent> events;
        // The callback writes into a local list by reference. That works because awaitTask returns
        // the finished outcome before the list is read or goes out of scope.
        const auto prewarm = awaitTask(
                backend.prewarm([&](const ParakeetModelLoadEvent &event) { events << event; }));
        QVERIFY(prewarm.succeeded());
        QCOMPARE(hub.requestCount(), 1);
        QVERIFY(package->modelsExist());

        // Listing, the download from none to one file, then the conversion to its end.
        QVERIFY(events.size() >= 4);
        QCOMPARE(events.first(), ParakeetModelLoadEvent::listing(0.0));
        // Searched for anywhere in the list, because a body that arrives in pieces may report
        // further progress between these two events.
        QVERIFY(events.contains(ParakeetModelLoadEvent::downloading(0, 1, 0.0)));
        QVERIFY(events.contains(ParakeetModelLoadEvent::downloading(1, 1, 1.0)));
        QCOMPARE(events.last(),
                 ParakeetModelLoadEvent::compiling(QStringLiteral("parakeet-tdt-0.6b-v3-q8_0"),
                                                   1.0));

        // The download is the hub's file; the test model's matrices are narrower than q8_0's
        // blocks, so its converted copy keeps the weights as they were.
        const QStringList expectedFiles = {WhisperCppParakeetPackage::sourceFileName(),
                                           WhisperCppParakeetPackage::convertedFileName()};
        // The order of the expected names matters, since filesIn sorts by name. An exact match
        // also rules out a leftover partial download.
        QCOMPARE(filesIn(folder), expectedFiles);
        QCOMPARE(contentsOf(QDir(folder).filePath(WhisperCppParakeetPackage::sourceFileName())),
                 model);
        const QString converted =
                QDir(folder).filePath(WhisperCppParakeetPackage::convertedFileName());
        QCOMPARE(contentsOf(converted), model);

        // The model has no real weights: it hears nothing, which is the empty-transcript error.
        const auto transcription = awaitTask(backend.transcribe(m_speech));
        // QVERIFY leaves the test when no STTError is there, so the next line can dereference the
        // pointer.
        const auto error = transcription.errorAs<STTError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), STTError::Case::transcriptionEmpty);
        // An empty transcript is an outcome of this recording and not of the model, which
        // therefore stays loaded.
        QVERIFY(backend.hasLoadedModel());

        // A fresh backend on the same folder fetches and converts nothing.
        const QDateTime convertedAt = QFileInfo(converted).lastModified();
        ParakeetBackend second(SpeechSettings(settings), package);
        QList<ParakeetModelLoadEvent> secondEvents;
        QVERIFY(awaitTask(second.prewarm([&](const ParakeetModelLoadEvent &event) {
                    secondEvents << event;
                })).succeeded());
        // The count runs over the life of the hub, so an unchanged 1 means that the second backend
        // sent no request.
        QCOMPARE(hub.requestCount(), 1);
        // Progress belongs to fetching and converting. With both files present, the load goes
        // through without reporting any.
        QVERIFY(secondEvents.isEmpty());
        // The contents could not show a second conversion, because for this model the converted
        // bytes equal the source. The modification time can.
        QCOMPARE(QFileInfo(converted).lastModified(), convertedAt);
        QCOMPARE(filesIn(folder), expectedFiles);
    }

    // Puts a source file in place, so that loading starts at the conversion, and then checks the
    // header and size of the converted file before using it for recognition.
    void parakeetLoadsAndRunsAModelConvertedTo8Bit()
    {
        const QString folder = m_directory.filePath(QStringLiteral("widened/parakeet"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray widened = widenedParakeetModel();
        {
            // The inner scope closes the file, which writes out what is still buffered, before the
            // backend starts to read it.
            QFile source(QDir(folder).filePath(WhisperCppParakeetPackage::sourceFileName()));
            QVERIFY(source.open(QIODevice::WriteOnly));
            QCOMPARE(source.write(widened), widened.size());
        }
        SettingsStore settings(m_directory.filePath(QStringLiteral("widened.json")));
        // The package gets an empty address, so a successful prewarm has to come from the file
        // already in the folder.
        ParakeetBackend backend(SpeechSettings(settings),
                                std::make_shared<WhisperCppParakeetPackage>(folder, QUrl()));
        const auto prewarm = awaitTask(backend.prewarm({}));
        QVERIFY(prewarm.succeeded());
        QVERIFY(backend.hasLoadedModel());

        // The file libparakeet loaded has q8_0 weights: the header says so, and it is smaller.
        const QByteArray converted =
                contentsOf(QDir(folder).filePath(WhisperCppParakeetPackage::convertedFileName()));
        // Position 6 of the header lies behind the 4-byte magic and six 4-byte values, at byte 28.
        // The expected number combines version and type as 2 * 1000 + 7. memcpy is used because
        // the bytes need not be aligned for an integer.
        qint32 ftype = 0;
        std::memcpy(&ftype, converted.constData() + 4 + 6 * 4, sizeof ftype);
        QCOMPARE(ftype, 2007); // quantisation version 2, mostly q8_0
        // A q8_0 block stores 32 values in 34 bytes instead of 128. The quantised matrices thus
        // shrink to about 27 percent, which leaves room below one half for the parts that stay as
        // they were.
        QVERIFY(converted.size() < widened.size() / 2);

        const auto transcription = awaitTask(backend.transcribe(m_speech));
        // Pseudo-random weights may or may not produce some text, so both outcomes are accepted. A
        // failure has to be the empty transcript, though, and not an error from loading or running
        // the model.
        if (!transcription.succeeded()) {
            const auto error = transcription.errorAs<STTError>();
            QVERIFY(error);
            QCOMPARE(error->errorCase(), STTError::Case::transcriptionEmpty);
        }

        // Every transcription reuses the model's working state: another recording in between
        // (of another length) leaves nothing behind for the next.
        const QString other = m_directory.filePath(QStringLiteral("other.wav"));
        QVERIFY(TestMicrophone::speakToFile(QStringLiteral("Ein ganz anderer, viel längerer Satz "
                                                           "mit vielen weiteren Wörtern."),
                                            other));
        // The outcome is ignored on purpose: this run is there to leave its traces in the working
        // state before the first recording is repeated.
        awaitTask(backend.transcribe(other));
        const auto again = awaitTask(backend.transcribe(m_speech));
        QCOMPARE(again.succeeded(), transcription.succeeded());
        // The text can be compared only if there is one. After two failures, the equal success
        // flags above are the whole check.
        if (transcription.succeeded())
            QCOMPARE(*again.value, *transcription.value);
    }

    // Shows that an unreadable recording is reported with its own error and does not cost the
    // loaded model.
    void parakeetRecognitionFailuresAreThrown()
    {
        const QString folder = m_directory.filePath(QStringLiteral("installed/parakeet"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(parakeetModel,
                            QDir(folder).filePath(WhisperCppParakeetPackage::sourceFileName())));
        SettingsStore settings(m_directory.filePath(QStringLiteral("failures.json")));
        ParakeetBackend backend(SpeechSettings(settings),
                                std::make_shared<WhisperCppParakeetPackage>(folder, QUrl()));

        const QString notAudio = m_directory.filePath(QStringLiteral("not-audio.wav"));
        QFile file(notAudio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF, but not really");
        // Closing writes out the buffered text. Otherwise the backend could find an empty file
        // instead of one that starts like a WAV and then breaks off.
        file.close();
        // No prewarm came before, so transcribe has to load the model by itself. That is what the
        // last check of this test relies on.
        const auto outcome = awaitTask(backend.transcribe(notAudio));
        const auto error = outcome.errorAs<SpeechEngineError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), SpeechEngineError::Case::audioUnreadable);
        QVERIFY(backend.hasLoadedModel()); // the model stays for the next recording
    }

    // The hub runs but knows just one unrelated path, so the request for the model is answered
    // with 404.
    void parakeetDownloadFailureIsThrownAndLeavesNothing()
    {
        LoopbackHttpServer hub;
        QVERIFY(hub.start());
        serve(hub, QStringLiteral("/elsewhere"), QByteArray());
        const QString folder = m_directory.filePath(QStringLiteral("missing/parakeet"));
        SettingsStore settings(m_directory.filePath(QStringLiteral("missing.json")));
        ParakeetBackend backend(
                SpeechSettings(settings),
                std::make_shared<WhisperCppParakeetPackage>(folder, hub.url(parakeetHubFolder)));
        const auto outcome = awaitTask(backend.prewarm({}));
        QVERIFY(!outcome.succeeded());
        QVERIFY(!backend.isLoading() && !backend.hasLoadedModel());
        // Holds whether or not the folder was created, since filesIn returns an empty list for a
        // missing folder too. What it rules out is a partial file that a later start could take
        // for the model.
        QCOMPARE(filesIn(folder), QStringList());
    }

    // The Whisper counterpart of the first test. Here the file is expected in the folder exactly
    // as the hub sent it, under the same name.
    void whisperDownloadsLoadsAndRecognisesOnce()
    {
        LoopbackHttpServer hub;
        QVERIFY(hub.start());
        const QByteArray model = contentsOf(whisperModel);
        QVERIFY(!model.isEmpty());
        serve(hub, whisperHubFolder + QStringLiteral("ggml-tiny.bin"), model);
        const QString folder = m_directory.filePath(QStringLiteral("models"));
        const auto package = std::make_shared<WhisperCppWhisperKitPackage>(
                folder, WhisperCLIModelDownloadClient(hub.url(whisperHubFolder)));

        SettingsStore settings(m_directory.filePath(QStringLiteral("whisper.json")));
        // Without this setting the backend would choose openai_whisper-base, whose file this hub
        // does not have.
        settings.setValue(QStringLiteral("whisperkit_model"), QStringLiteral("openai_whisper-tiny"));
        WhisperKitBackend backend(SpeechSettings(settings), package);
        QVERIFY(awaitTask(backend.prewarm({})).succeeded());
        QCOMPARE(hub.requestCount(), 1);
        QCOMPARE(contentsOf(QDir(folder).filePath(QStringLiteral("ggml-tiny.bin"))), model);
        QCOMPARE(backend.loadedModel(), QStringLiteral("openai_whisper-tiny"));

        // The model has no weights: nothing is recognised.
        const auto transcription = awaitTask(backend.transcribe(m_speech));
        const auto error = transcription.errorAs<STTError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), STTError::Case::transcriptionEmpty);

        // Present now: a fresh backend loads it without asking the hub.
        WhisperKitBackend second(SpeechSettings(settings), package);
        QVERIFY(awaitTask(second.prewarm({})).succeeded());
        // The count still includes the first backend's download, so 1 means that nothing was
        // added.
        QCOMPARE(hub.requestCount(), 1);
    }

    // Known names swap the prefix openai_whisper- for ggml- and gain the ending .bin. The last
    // three rows lack the prefix or carry a size that is not known.
    void whisperModelNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // null: unknown
        QTest::newRow("base") << QStringLiteral("openai_whisper-base")
                              << QStringLiteral("ggml-base.bin");
        QTest::newRow("tiny") << QStringLiteral("openai_whisper-tiny")
                              << QStringLiteral("ggml-tiny.bin");
        QTest::newRow("small") << QStringLiteral("openai_whisper-small")
                               << QStringLiteral("ggml-small.bin");
        QTest::newRow("medium") << QStringLiteral("openai_whisper-medium")
                                << QStringLiteral("ggml-medium.bin");
        QTest::newRow("large-v3") << QStringLiteral("openai_whisper-large-v3")
                                  << QStringLiteral("ggml-large-v3.bin");
        QTest::newRow("large-v3-turbo") << QStringLiteral("openai_whisper-large-v3-turbo")
                                        << QStringLiteral("ggml-large-v3-turbo.bin");
        QTest::newRow("no prefix") << QStringLiteral("base") << QString();
        QTest::newRow("unknown size") << QStringLiteral("openai_whisper-huge") << QString();
        // The size becomes part of a file name and of a hub path. Slashes and parent steps must
        // not get into either, so such a name has no file at all.
        QTest::newRow("path in the name") << QStringLiteral("openai_whisper-../../x") << QString();
    }

    void whisperModelNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const std::optional<QString> mapped = WhisperCppWhisperKitPackage::modelFileFor(name);
        // A missing mapping turns into a null string here, which matches the null in the rows for
        // unknown names.
        QCOMPARE(mapped.value_or(QString()), file);
    }

    // Asks the package directly, without a backend. The hub is reachable, so a count of zero shows
    // that the name is rejected before any request goes out.
    void unknownWhisperModelFetchesNothing()
    {
        LoopbackHttpServer hub;
        QVERIFY(hub.start());
        WhisperCppWhisperKitPackage package(
                m_directory.filePath(QStringLiteral("unknown")),
                WhisperCLIModelDownloadClient(hub.url(whisperHubFolder)));
        const auto outcome = awaitTask(package.createKit(QStringLiteral("openai_whisper-huge")));
        const auto error = outcome.errorAs<SpeechEngineError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), SpeechEngineError::Case::unknownModel);
        QCOMPARE(hub.requestCount(), 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file included below
// carries the meta-object code that Q_OBJECT requires for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestWhisperCppEngines)
#include "TestWhisperCppEngines.moc"
