// The command-line self-tests of the real vexlo executable, run as processes in the test session:
// their lines on standard error, nothing on standard output, and their exit statuses.

#include "FakeProgram.h"
#include "FakeTrayHost.h"
#include "LoopbackHttpServer.h"
#include "TestMicrophone.h"
#include "core/llm/CleanupPrompt.h"
#include "core/llm/LLMPrompts.h"
#include "platform/audio/AudioInputDeviceProvider.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// What one run of the executable left behind. The tests compare the marked lines, the empty
// standard output and the exit status.
struct Outcome
{
    // Stays -1 for a run that crashed or was killed after the timeout. The tests expect 0 or 1, so
    // such a run fails the comparison.
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    // The self-test's lines; other log lines of the application may come between them.
    QStringList smokeLines() const
    {
        QStringList lines;
        for (const QString &line : QString::fromUtf8(standardError).split(QLatin1Char('\n'))) {
            // The mark counts at the start of a line alone. The empty piece after the last line
            // break is dropped by the same condition.
            if (line.startsWith(QLatin1String("SMOKE_")))
                lines.append(line);
        }
        return lines;
    }
    // The same, with every well-formed seconds line ("SMOKE_LLM_SECONDS=0.42") as "SECONDS".
    QStringList smokeLinesWithSecondsMarked() const
    {
        // The two decimals and the dot are part of what is tested. "SMOKE_STT_SECONDS=1.05" is
        // marked, while "SMOKE_STT_SECONDS=1.5" or "1,05" stays as it is and then fails the
        // comparison with "SECONDS".
        static const QRegularExpression seconds(
                QStringLiteral("^SMOKE_[A-Z]+_SECONDS=[0-9]+\\.[0-9]{2}$"));
        QStringList lines = smokeLines();
        for (QString &line : lines) {
            if (seconds.match(line).hasMatch())
                line = QStringLiteral("SECONDS");
        }
        return lines;
    }
};

using Environment = QList<QPair<QString, QString>>;

// Runs the executable next to this test program and waits for its end. The child inherits this
// process's environment, so it works in the same session, with the given variables changed on top.
Outcome runVexlo(const QStringList &arguments, const Environment &environment = {},
                 int timeoutMs = 60000)
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment) {
        // A null value removes the variable and an empty one sets it to nothing. The tests need
        // both, since the application must treat an empty key variable like an absent one.
        if (value.isNull())
            variables.remove(name);
        else
            variables.insert(name, value);
    }
    process.setProcessEnvironment(variables);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo"), arguments);
    Outcome outcome;
    // The event loop keeps running meanwhile: the tray host of this process answers the child.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        // A hanging child is ended here. Its status stays -1, but what it wrote to standard error
        // is kept, so the failing comparison shows how far it came.
        process.kill();
        process.waitForFinished();
        outcome.standardError = process.readAllStandardError();
        return outcome;
    }
    // The exit code has a meaning after a normal exit alone, so a crash is reported as -1.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    return outcome;
}

// Runs one pactl command against the session's sound server and returns what it printed, trimmed.
// An empty result means that it failed or had nothing to say.
QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A PulseAudio pipe source that nobody writes to: it delivers no audio at all.
class SilentPipeSource
{
public:
    SilentPipeSource(const QString &name, const QString &fifo)
    {
        // On success pactl prints the number of the new module, which is what the destructor needs
        // to unload it. 16-bit mono at 16 kHz is the format given to the source.
        m_module = pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                          QStringLiteral("source_name=") + name, QStringLiteral("file=") + fifo,
                          QStringLiteral("format=s16le"), QStringLiteral("rate=16000"),
                          QStringLiteral("channels=1")});
        // The server knows the source before the device list of this process does. Waiting for the
        // list, up to five seconds, ensures that a test starts with a device the application can
        // find.
        m_listed = !m_module.isEmpty()
                && QTest::qWaitFor(
                        [&] { return AudioInputDeviceProvider::inputDevice(name).has_value(); },
                        5000);
    }
    ~SilentPipeSource()
    {
        // Depends on the module and not on m_listed, so a source that was loaded but did not
        // appear in the list is unloaded too.
        if (!m_module.isEmpty())
            pactl({QStringLiteral("unload-module"), m_module});
    }
    bool isLoaded() const { return m_listed; }

private:
    // The module's number as text; empty if loading failed.
    QString m_module;
    bool m_listed = false;
};

// Writes a tone into the session microphone's FIFO in real time: the pipe source passes on what
// it gets at once, so a steady capture needs a writer that keeps pace.
class PacedTone
{
public:
    // Starts the writer at once. The tone lasts until the object is destroyed, so a test keeps it
    // as a local variable around the run of the child.
    PacedTone()
    {
        m_thread = std::thread([this] {
            // Opening a FIFO for writing waits until someone has it open for reading, which here
            // is the session's pipe source.
            const int descriptor =
                    ::open(QFile::encodeName(TestMicrophone::fifoPath()).constData(), O_WRONLY);
            if (descriptor < 0)
                return;
            constexpr int samplesPerPiece = 800; // 50 ms at 16 kHz
            std::vector<qint16> piece(samplesPerPiece);
            qint64 sample = 0;
            // Checked once per piece, so the thread notices the end of the test after about 50 ms.
            while (!m_stop) {
                // The sample number runs on from piece to piece, so the 440 Hz wave has no jump at
                // the seams. One wave takes about 36 samples, and the amplitude of 8000 is roughly
                // a quarter of what 16 bits can hold.
                for (qint16 &value : piece)
                    value = qint16(8000 * std::sin(2 * M_PI * 440 * double(sample++) / 16000));
                // A failing write ends the thread quietly; the test then notices the lack of audio
                // by itself.
                if (::write(descriptor, piece.data(), piece.size() * sizeof(qint16)) < 0)
                    break;
                // One piece holds 50 ms of sound, so this pause keeps the writer close to real
                // time.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::close(descriptor);
        });
    }
    ~PacedTone()
    {
        // The flag has to be set before the join, as the thread would otherwise go on writing and
        // the join would wait for it.
        m_stop = true;
        m_thread.join();
    }

private:
    // Written by the test's thread and read by the writer's, hence atomic.
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// The test Parakeet model where the application looks for the real one, for as long as it lives.
class ParakeetModelInPlace
{
public:
    // Copies the small test model to the file name the application expects. QFile::copy does not
    // overwrite, so a model already in that place makes isPlaced() false and the test stops there.
    ParakeetModelInPlace()
    {
        const QString folder = WhisperCppParakeetPackage::defaultModelsFolder();
        m_placed =
                QDir().mkpath(folder)
                && QFile::copy(
                        QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-parakeet-tdt.bin"),
                        folder + QLatin1Char('/') + WhisperCppParakeetPackage::sourceFileName());
    }
    ~ParakeetModelInPlace()
    {
        // The folder goes with everything in it, so later tests find no model and get
        // SMOKE_STT_CACHED=false.
        QDir(WhisperCppParakeetPackage::defaultModelsFolder()).removeRecursively();
    }
    bool isPlaced() const { return m_placed; }

private:
    bool m_placed = false;
};

// Creates half a second of silence as a 16 kHz mono file, 8000 samples in all. The name is the
// same at each call, so a later test overwrites the earlier file in the shared folder.
QString silentRecording(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("f.wav"));
    // With -n sox has no input and makes silence of its own, which the trim effect ends after 0.5
    // seconds.
    QProcess::execute(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                       QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("trim"),
                       QStringLiteral("0"), QStringLiteral("0.5")});
    return path;
}

// An OpenAI-compatible server: its model list at /models, and the given chat answer.
void serveModelsAndChat(LoopbackHttpServer &server, const LoopbackHttpServer::Response &chat)
{
    // The answer is captured by value because the handler outlives this call. Responses a test
    // enqueues come before this handler, which languageModelDirectFailures uses to make the model
    // list fail.
    server.setHandler([chat](const LoopbackHttpServer::Request &request) {
        // The list is unsorted and contains a speech model and an inactive one, so the tests can
        // see that the application sorts it and leaves those two out.
        if (request.path == "/models")
            return LoopbackHttpServer::Response::json(R"({"data": [
                {"id": "openai/gpt-oss-120b", "active": true, "context_window": 131072},
                {"id": "openai/gpt-oss-20b", "active": true, "context_window": 131072},
                {"id": "whisper-large-v3", "active": true, "context_window": 448},
                {"id": "llama-3.1-8b-instant", "active": true, "context_window": 131072},
                {"id": "old-model", "active": false, "context_window": 131072}]})");
        if (request.path == "/chat/completions")
            return chat;
        // A request to an unexpected path gets an error instead of an answer that might hide it.
        return LoopbackHttpServer::Response::text("no such path", 404);
    });
}

// An answer in the form of the OpenAI chat API, where the text is found in the message of the
// first choice.
LoopbackHttpServer::Response chatAnswer(const QString &content)
{
    const QJsonObject message{{"role", "assistant"}, {"content", content}};
    return LoopbackHttpServer::Response::json(
            QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", message}}}}})
                    .toJson());
}

// Leaves out the requests for the model list, so the size of the result is the number of questions
// put to the model.
QList<LoopbackHttpServer::Request> chatRequests(const LoopbackHttpServer &server)
{
    QList<LoopbackHttpServer::Request> requests;
    for (const LoopbackHttpServer::Request &request : server.requests()) {
        if (request.path == "/chat/completions")
            requests.append(request);
    }
    return requests;
}

// A body that is not JSON gives an empty object, whose values then fail the comparisons.
QJsonObject bodyOf(const LoopbackHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The text of the first message. Each step of the chain accepts a value that is not there, so a
// request without messages gives an empty string and not a crash.
QString promptOf(const LoopbackHttpServer::Request &request)
{
    return bodyOf(request).value("messages").toArray().at(0).toObject().value("content").toString();
}

// The selection lines of the direct mode's defaults.
const QStringList groqCleanupSelection = {QStringLiteral("SMOKE_LLM_PROVIDER=groq"),
                                          QStringLiteral("SMOKE_LLM_TASK=cleanup"),
                                          QStringLiteral("SMOKE_LLM_MODEL=openai/gpt-oss-20b"),
                                          QStringLiteral("SMOKE_LLM_EFFORT=low")};

// The application puts this directly in front of the text, and the tests compare the whole prompt.
// A change of the wording in the application has to be repeated here.
const QString cleanupInstruction =
        QStringLiteral("Gib den folgenden Satz sauber formatiert zurück — Interpunktion setzen, "
                       "Füllwörter entfernen. Antworte nur mit dem Ergebnis.\n\n");

// The complete line for a run without a Groq key. Other failures of the cloud recogniser share its
// beginning up to the first quotation mark, so the tests tell them apart by the rest.
const QString missingGroqKeyLine =
        QStringLiteral("SMOKE_STT_ERROR=cloudTranscriptionFailed(\"Groq-API-Key fehlt — in den "
                       "KI-Einstellungen hinterlegen.\")");

} // namespace

// Lets a prepared answer travel through a QVariant column of the test data. The macro specialises
// a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

class TestSelfTestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void speechWithoutAudioPath_data();
    void speechWithoutAudioPath();
    void speechOverGroqWithoutKeyOrNetwork_data();
    void speechOverGroqWithoutKeyOrNetwork();
    void speechOnDevice_data();
    void speechOnDevice();
    void speechAudioPathIsTheProviderFlag();

    void languageModelWithoutText();
    void languageModelDirect_data();
    void languageModelDirect();
    void languageModelDirectFailures_data();
    void languageModelDirectFailures();
    void languageModelClaudeProgram();
    void languageModelStoredSettings();
    void languageModelStoredSettingsFailures_data();
    void languageModelStoredSettingsFailures();

    void shortcutRendering_data();
    void shortcutRendering();

    void audioCapturesRecoversAndReleases();
    void audioFailures_data();
    void audioFailures();

private:
    // Holds the recordings and the FIFO of the silent source, and is deleted together with the
    // test object.
    QTemporaryDir m_folder;
    // A desktop with a tray, so the application logs nothing about a missing one.
    FakeTrayHost m_tray;
    // Opened anew by init() on the file that the child process reads, so a value set here before
    // runVexlo() is a setting of the user for that run.
    std::unique_ptr<SettingsStore> m_settings;
};

void TestSelfTestCommands::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(m_tray.isValid());
    // Checked once at the start, so an executable that was not built is reported here and not as a
    // puzzling result in each test.
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo")));
}

void TestSelfTestCommands::init()
{
    // The user's settings as the child process reads them, German texts throughout.
    QFile::remove(SettingsStore::defaultFilePath());
    // Opened after the old file is gone, so no setting from the test before survives in it.
    m_settings = std::make_unique<SettingsStore>(SettingsStore::defaultFilePath());
    m_settings->setValue(QStringLiteral("app_language"), QStringLiteral("de"));
}

void TestSelfTestCommands::speechWithoutAudioPath_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("flag alone") << QStringList{"--smoke-stt"};
    // The flag has nothing after it, so the provider given before it does not help: the path is
    // still missing.
    QTest::newRow("flag last") << QStringList{"--stt-provider", "groq", "--smoke-stt"};
}

void TestSelfTestCommands::speechWithoutAudioPath()
{
    QFETCH(QStringList, arguments);
    const Outcome outcome = runVexlo(arguments);
    // The sole line of the run. The missing path is noticed before the provider and cache lines
    // are written.
    QCOMPARE(outcome.smokeLines(), QStringList{"SMOKE_STT_ERROR=missing-audio-path"});
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 1);
}

// Tries the places a key can come from. The first three rows have no usable key, so the request is
// not sent; the last two have one.
void TestSelfTestCommands::speechOverGroqWithoutKeyOrNetwork_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QString>("keychainKey"); // null: none stored
    QTest::addColumn<bool>("modelOnDisk");
    QTest::addColumn<bool>("requestSent");

    // As the value of a variable this null string makes runVexlo() remove it, and as the stored
    // key it means that the keyring stays empty.
    const QString none;
    QTest::newRow("no key anywhere")
            << Environment{{"VEXLO_GROQ_KEY", none}} << none << false << false;
    QTest::newRow("empty variable ignored")
            << Environment{{"VEXLO_GROQ_KEY", ""}} << none << false << false;
    // The cached line is about the on-device model, also when the cloud recogniser runs.
    QTest::newRow("Parakeet model on disk")
            << Environment{{"VEXLO_GROQ_KEY", none}} << none << true << false;
    // With a key the request goes out, and Groq cannot be reached from here.
    QTest::newRow("key in variable")
            << Environment{{"VEXLO_GROQ_KEY", "k"}} << none << false << true;
    // The empty variable must not hide the stored key: if it were taken as the key, this row would
    // end like the ones without any.
    QTest::newRow("key in keychain, empty variable")
            << Environment{{"VEXLO_GROQ_KEY", ""}} << QStringLiteral("gsk-stored") << false << true;
}

void TestSelfTestCommands::speechOverGroqWithoutKeyOrNetwork()
{
    QFETCH(Environment, environment);
    QFETCH(QString, keychainKey);
    QFETCH(bool, modelOnDisk);
    QFETCH(bool, requestSent);

    const SecretsStore keychain = SecretsStore::groq();
    // The keyring belongs to the whole session, so a key from elsewhere is removed before the row
    // begins.
    QCoro::waitFor(keychain.remove(SecretsStore::apiKeyAccount()));
    if (!keychainKey.isNull())
        QCoro::waitFor(keychain.save(keychainKey, SecretsStore::apiKeyAccount()));
    // A failed comparison leaves the function early. The guard removes the key in that case too,
    // so the next row starts without it.
    const auto removeKey =
            qScopeGuard([&] { QCoro::waitFor(keychain.remove(SecretsStore::apiKeyAccount())); });

    // Filled for one row alone, and kept until the end of the function so that the model is there
    // while the child runs.
    std::optional<ParakeetModelInPlace> model;
    if (modelOnDisk) {
        model.emplace();
        QVERIFY(model->isPlaced());
    }
    const QString audio = silentRecording(m_folder);

    const Outcome outcome = runVexlo({QStringLiteral("--smoke-stt"), audio,
                                      QStringLiteral("--stt-provider"), QStringLiteral("groq")},
                                     environment);
    const QStringList lines = outcome.smokeLines();
    // Provider, cache and error. A transcription would have added a text and a seconds line.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("SMOKE_STT_PROVIDER=groq"));
    QCOMPARE(lines.at(1),
             modelOnDisk ? QStringLiteral("SMOKE_STT_CACHED=true")
                         : QStringLiteral("SMOKE_STT_CACHED=false"));
    if (requestSent) {
        // How the network failure is worded depends on the machine, so the beginning is compared.
        // The following check then excludes the line about the missing key, which begins the same
        // way.
        QVERIFY2(lines.at(2).startsWith(
                         QLatin1String("SMOKE_STT_ERROR=cloudTranscriptionFailed(\"")),
                 qPrintable(lines.at(2)));
        QVERIFY(lines.at(2) != missingGroqKeyLine);
    } else {
        QCOMPARE(lines.at(2), missingGroqKeyLine);
    }
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 1);
    // The self-test must not delete the recording it was given.
    QVERIFY(QFile::exists(audio));
}

// None of these names is exactly "groq", so each of the rows runs on the device, and even "Groq"
// and "whisperkit" are repeated in the provider line as they were typed.
void TestSelfTestCommands::speechOnDevice_data()
{
    QTest::addColumn<QStringList>("providerArguments");
    QTest::addColumn<QString>("providerLine");

    // Only exactly "groq" is the cloud; the line names what was asked for.
    QTest::newRow("no provider") << QStringList() << "SMOKE_STT_PROVIDER=parakeet";
    QTest::newRow("provider flag last")
            << QStringList{"--stt-provider"} << "SMOKE_STT_PROVIDER=parakeet";
    QTest::newRow("Groq") << QStringList{"--stt-provider", "Groq"} << "SMOKE_STT_PROVIDER=Groq";
    QTest::newRow("whisperkit") << QStringList{"--stt-provider", "whisperkit"}
                                << "SMOKE_STT_PROVIDER=whisperkit";
}

void TestSelfTestCommands::speechOnDevice()
{
    QFETCH(QStringList, providerArguments);
    QFETCH(QString, providerLine);

    // Never the real model: the test model transcribes silence into a meaningless text.
    const ParakeetModelInPlace model;
    QVERIFY(model.isPlaced());
    const QString audio = silentRecording(m_folder);

    // The Groq key variable is removed here, so a run that wrongly chose the cloud would not end
    // with a text.
    const Outcome outcome =
            runVexlo(QStringList{QStringLiteral("--smoke-stt"), audio} + providerArguments,
                     {{QStringLiteral("VEXLO_GROQ_KEY"), QString()}});
    const QStringList lines = outcome.smokeLinesWithSecondsMarked();
    // Provider, cache, text and seconds, with no error line among them.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), providerLine);
    QCOMPARE(lines.at(1), QStringLiteral("SMOKE_STT_CACHED=true"));
    // The text of the test model cannot be predicted, so it just has to be longer than nothing.
    // The length is compared with that of the bare "SMOKE_STT_TEXT=".
    QVERIFY2(lines.at(2).size() > int(qstrlen("SMOKE_STT_TEXT="))
                     && lines.at(2).startsWith(QLatin1String("SMOKE_STT_TEXT=")),
             qPrintable(lines.at(2)));
    QCOMPARE(lines.at(3), QStringLiteral("SECONDS"));
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(QFile::exists(audio));
}

// The argument after --smoke-stt is taken as the path whatever it looks like, and it is then no
// longer followed by a provider name.
void TestSelfTestCommands::speechAudioPathIsTheProviderFlag()
{
    // "--stt-provider" right after the flag is the audio path; the provider has no value.
    const ParakeetModelInPlace model;
    // With the model in place the error below can come from the audio alone and not from a model
    // that is not there.
    QVERIFY(model.isPlaced());
    const Outcome outcome =
            runVexlo({QStringLiteral("--smoke-stt"), QStringLiteral("--stt-provider")});
    const QStringList lines = outcome.smokeLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("SMOKE_STT_PROVIDER=parakeet"));
    QCOMPARE(lines.at(1), QStringLiteral("SMOKE_STT_CACHED=true"));
    QVERIFY2(lines.at(2).startsWith(QLatin1String("SMOKE_STT_ERROR=audioUnreadable(\"")),
             qPrintable(lines.at(2)));
    QCOMPARE(outcome.exitCode, 1);
}

void TestSelfTestCommands::languageModelWithoutText()
{
    const Outcome outcome = runVexlo({QStringLiteral("--smoke-llm")});
    QCOMPARE(outcome.smokeLines(), QStringList{"SMOKE_LLM_ERROR=missing-text"});
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 1);
}

// Each row gives the options and what they must lead to twice over: in the printed selection and
// in the request that reaches the server.
void TestSelfTestCommands::languageModelDirect_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("selectionLines"); // provider, task, model, effort
    QTest::addColumn<QString>("instruction");
    // The two providers get different keys, "k" and "o", so this header shows which of them was
    // used.
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<QVariant>("reasoningEffort"); // invalid: not in the body

    const QString cleanup = cleanupInstruction;
    QTest::newRow("defaults: groq clean-up")
            << QStringList() << groqCleanupSelection << cleanup << "Bearer k" << QVariant("low");
    // A stored-settings flag without its text leaves the direct mode to run.
    QTest::newRow("stored-settings flag last")
            << QStringList{"--smoke-llm-settings"} << groqCleanupSelection << cleanup << "Bearer k"
            << QVariant("low");
    // An unknown provider, task or effort does not end the run. Each falls back on its own
    // default, so the result equals that of the first row.
    QTest::newRow("unknown values fall back")
            << QStringList{"--llm-provider", "nope", "--llm-task", "nope", "--llm-effort", "nope"}
            << groqCleanupSelection << cleanup << "Bearer k" << QVariant("low");
    // "maximal" is not passed on as it is: for this model it becomes "high", both in the printed
    // line and in the request.
    QTest::newRow("agent at maximal effort")
            << QStringList{"--llm-task", "agent",       "--llm-effort",
                           "maximal",    "--llm-model", "openai/gpt-oss-120b"}
            << QStringList{"SMOKE_LLM_PROVIDER=groq", "SMOKE_LLM_TASK=agent",
                           "SMOKE_LLM_MODEL=openai/gpt-oss-120b", "SMOKE_LLM_EFFORT=high"}
            << "Beantworte kurz und konkret: "
            << "Bearer k" << QVariant("high");
    // No catalogue for a server of the user's: no reasoning, so no effort.
    QTest::newRow("openai-compatible, own model")
            << QStringList{"--llm-provider", "openai-compatible", "--llm-task",
                           "improve",        "--llm-model",       "my-model"}
            << QStringList{"SMOKE_LLM_PROVIDER=openai-compatible", "SMOKE_LLM_TASK=improve",
                           "SMOKE_LLM_MODEL=my-model", "SMOKE_LLM_EFFORT=-"}
            << "Formuliere den folgenden Text klarer, ohne die Sprache zu wechseln. Antworte nur "
               "mit dem Ergebnis.\n\n"
            << "Bearer o" << QVariant();
}

void TestSelfTestCommands::languageModelDirect()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, selectionLines);
    QFETCH(QString, instruction);
    QFETCH(QString, authorization);
    QFETCH(QVariant, reasoningEffort);

    LoopbackHttpServer server;
    QVERIFY(server.start());
    // The blanks and the line break around the answer must be gone in the printed text.
    serveModelsAndChat(server, chatAnswer(QStringLiteral("  Hallo.\n")));

    const QString text = QStringLiteral("ähm hallo");
    // The base URL variable sends the chosen provider to the loopback server. Both keys are set in
    // each row, so a mix-up would show in the authorization header.
    const Outcome outcome = runVexlo(QStringList{QStringLiteral("--smoke-llm"), text} + options,
                                     {{"VEXLO_LLM_BASE_URL", server.url().toString()},
                                      {"VEXLO_GROQ_KEY", "k"},
                                      {"VEXLO_OPENAI_KEY", "o"}});
    const QStringList lines = outcome.smokeLinesWithSecondsMarked();
    // The model list, the four lines of the selection, the text and the time.
    QCOMPARE(lines.size(), 7);
    // The list as the provider gives it: inactive and non-chat models left out, sorted.
    QCOMPARE(lines.at(0),
             QStringLiteral("SMOKE_LLM_MODELS=llama-3.1-8b-instant,openai/gpt-oss-20b,openai/"
                            "gpt-oss-120b"));
    QCOMPARE(lines.mid(1, 4), selectionLines);
    QCOMPARE(lines.at(5), QStringLiteral("SMOKE_LLM_TEXT=Hallo."));
    QCOMPARE(lines.at(6), QStringLiteral("SECONDS"));
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 0);

    const QList<LoopbackHttpServer::Request> chats = chatRequests(server);
    // The test costs one question to the model, with no second attempt.
    QCOMPARE(chats.size(), 1);
    // Compares the whole prompt, so the text must follow the instruction unchanged, filler word
    // included.
    QCOMPARE(promptOf(chats.at(0)), instruction + text);
    QCOMPARE(chats.at(0).header("Authorization"), authorization.toUtf8());
    // Takes what follows the first equals sign: "SMOKE_LLM_MODEL=my-model" gives "my-model". The
    // printed model and the requested one are thus checked against each other.
    QCOMPARE(bodyOf(chats.at(0)).value("model").toString(),
             selectionLines.at(2).section(QLatin1Char('='), 1));
    // A field that is not in the body gives an invalid variant, which equals the QVariant() of the
    // row without reasoning.
    QCOMPARE(bodyOf(chats.at(0)).value("reasoning_effort").toVariant(), reasoningEffort);
}

void TestSelfTestCommands::languageModelDirectFailures_data()
{
    QTest::addColumn<QStringList>("options");
    // The status of the model list; anything but 200 is put in front of the usual answer by the
    // test.
    QTest::addColumn<int>("modelsStatus");
    QTest::addColumn<QVariant>("chat"); // a LoopbackHttpServer::Response
    QTest::addColumn<QStringList>("expected"); // "SECONDS" stands for a seconds line
    QTest::addColumn<int>("exitCode");

    const QStringList selection = groqCleanupSelection;
    const QString models =
            "SMOKE_LLM_MODELS=llama-3.1-8b-instant,openai/gpt-oss-20b,openai/gpt-oss-120b";
    // The trimmed answer is empty. The run still prints an empty text and its time, but the exit
    // status says that it failed.
    QTest::newRow("answer of blanks only")
            << QStringList() << 200 << QVariant::fromValue(chatAnswer(" \n\t "))
            << QStringList{models} + selection + QStringList{"SMOKE_LLM_TEXT=", "SECONDS"} << 1;
    // The text of the error comes from the server's body, with the provider's name in front. A
    // failed request has no seconds line.
    QTest::newRow("server error") << QStringList() << 200
                                  << QVariant::fromValue(LoopbackHttpServer::Response::json(
                                             R"({"error": {"message": "overloaded"}})", 503))
                                  << QStringList{models} + selection
                    + QStringList{"SMOKE_LLM_ERROR=Sprachmodell fehlgeschlagen: Groq: overloaded"}
                                  << 1;
    // A list that cannot be fetched is reported, and the catalogue's default is used.
    QTest::newRow("model list fails")
            << QStringList() << 500 << QVariant::fromValue(chatAnswer("Hallo."))
            << QStringList{"SMOKE_LLM_MODELS_ERROR=Sprachmodell fehlgeschlagen: Groq: HTTP 500"}
                    + selection + QStringList{"SMOKE_LLM_TEXT=Hallo.", "SECONDS"}
            << 0;
    // The message appears twice, once for the model list and once for the request. The selection
    // lines are absent, because the run ends before a model is chosen.
    const QString noAnthropicKey = "Sprachmodell nicht verfügbar: Claude API (Anthropic-Key): "
                                   "API-Key fehlt — in den KI-Einstellungen hinterlegen.";
    QTest::newRow("Anthropic without a key")
            << QStringList{"--llm-provider", "anthropic-api"} << 200
            << QVariant::fromValue(chatAnswer("Hallo."))
            << QStringList{"SMOKE_LLM_MODELS_ERROR=" + noAnthropicKey,
                           "SMOKE_LLM_ERROR=" + noAnthropicKey}
            << 1;
}

void TestSelfTestCommands::languageModelDirectFailures()
{
    QFETCH(QStringList, options);
    QFETCH(int, modelsStatus);
    QFETCH(QVariant, chat);
    QFETCH(QStringList, expected);
    QFETCH(int, exitCode);

    LoopbackHttpServer server;
    QVERIFY(server.start());
    serveModelsAndChat(server, chat.value<LoopbackHttpServer::Response>());
    // A queued answer is used before the handler. The model list is the first request of a run, so
    // it receives this status and the chat still gets the prepared answer.
    if (modelsStatus != 200)
        server.enqueue(LoopbackHttpServer::Response::text("", modelsStatus));
    // Removing the variable alone would not be enough, as a key in the session's keyring could
    // stand in for it.
    QCoro::waitFor(SecretsStore::anthropic().remove(SecretsStore::apiKeyAccount()));

    const Outcome outcome = runVexlo(
            QStringList{QStringLiteral("--smoke-llm"), QStringLiteral("ähm hallo")} + options,
            {{"VEXLO_LLM_BASE_URL", server.url().toString()},
             {"VEXLO_GROQ_KEY", "k"},
             {"VEXLO_ANTHROPIC_KEY", QString()}});
    const QStringList lines = outcome.smokeLinesWithSecondsMarked();
    // Compares all lines at once, so an additional line fails the test just like a missing one.
    QCOMPARE(lines, expected);
    QCOMPARE(outcome.exitCode, exitCode);
}

// Replaces the claude program by a fake one in the user's own program folder, where the
// application finds it. The old name must lead to the provider "claude-cli" with the model
// "haiku".
void TestSelfTestCommands::languageModelClaudeProgram()
{
    // claude-haiku is the claude program's old name; the program lists no models.
    FakeProgram claude(QDir::homePath() + QStringLiteral("/.local/bin"), QStringLiteral("claude"));
    claude.setStandardOutput("Hallo vom Programm.\n");
    // The prompt is handed to the program over standard input, which is what the last comparison
    // reads back.
    claude.setRecordStandardInput(true);
    QVERIFY(claude.install());
    // Taken away even if a comparison fails, so later tests do not find a claude program.
    const auto removeProgram = qScopeGuard([&] { QFile::remove(claude.path()); });

    const Outcome outcome =
            runVexlo({QStringLiteral("--smoke-llm"), QStringLiteral("ähm hallo"),
                      QStringLiteral("--llm-provider"), QStringLiteral("claude-haiku")});
    const QStringList lines = outcome.smokeLines();
    // The first line is already the provider, so there is neither a model list nor an error about
    // one.
    QCOMPARE(lines.mid(0, 5),
             QStringList({"SMOKE_LLM_PROVIDER=claude-cli", "SMOKE_LLM_TASK=cleanup",
                          "SMOKE_LLM_MODEL=haiku", "SMOKE_LLM_EFFORT=low",
                          "SMOKE_LLM_TEXT=Hallo vom Programm."}));
    // One more line follows the five compared above; its content is left open.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(QString::fromUtf8(claude.standardInput()),
             cleanupInstruction + QStringLiteral("ähm hallo"));
}

// Runs the tasks with the user's stored settings and not with options of the command line. The
// clean-up and the improvement are really sent, while the agent's choice of model is just printed.
void TestSelfTestCommands::languageModelStoredSettings()
{
    LoopbackHttpServer server;
    QVERIFY(server.start());
    // The quotation marks belong to the model's answer. They must be gone in both results.
    serveModelsAndChat(server, chatAnswer(QStringLiteral("\"Hallo.\"")));
    // The user's own base URL: the variable has no effect in this mode.
    m_settings->setValue(QStringLiteral("llm_base_url_groq"), server.url().toString());

    // Both flags are given, and the one for the stored settings wins: "ignored" appears in no
    // request. The variable names an address other than the test's server, so a run that followed
    // it would not get its answers.
    const Outcome outcome =
            runVexlo({QStringLiteral("--smoke-llm-settings"), QStringLiteral(" ähm hallo "),
                      QStringLiteral("--smoke-llm"), QStringLiteral("ignored")},
                     {{"VEXLO_LLM_BASE_URL", "http://127.0.0.1:9/"}, {"VEXLO_GROQ_KEY", "k"}});
    const QStringList lines = outcome.smokeLinesWithSecondsMarked();
    // Each task has its own default: the small model at low effort for the clean-up, the large one
    // at medium and high for the others. The agent's line is the last, without a result after it.
    QCOMPARE(
            lines,
            QStringList({"SMOKE_LLM_TASK=cleanup PROVIDER=groq MODEL=openai/gpt-oss-20b EFFORT=low",
                         "SMOKE_LLM_RESULT=Hallo.", "SECONDS",
                         "SMOKE_LLM_TASK=improve PROVIDER=groq MODEL=openai/gpt-oss-120b "
                         "EFFORT=medium",
                         "SMOKE_LLM_RESULT=Hallo.", "SECONDS",
                         "SMOKE_LLM_TASK=agent PROVIDER=groq MODEL=openai/gpt-oss-120b "
                         "EFFORT=high"}));
    QCOMPARE(outcome.exitCode, 0);

    const QList<LoopbackHttpServer::Request> chats = chatRequests(server);
    // Two requests for three tasks, since the agent is not asked.
    QCOMPARE(chats.size(), 2);
    // The dictation's clean-up prompt with the trimmed text, then the command transform.
    QCOMPARE(promptOf(chats.at(0)),
             CleanupPrompt::build(QStringLiteral("ähm hallo"), DictationStyle::none,
                                  CleanupLevel::light, LLMTargetContext::general, QString(),
                                  std::nullopt, std::nullopt, std::nullopt));
    QCOMPARE(promptOf(chats.at(1)),
             LLMPrompts::transformPrompt(QStringLiteral("ähm hallo"),
                                         QStringLiteral("Formuliere klarer")));
}

// The expected lines of each row keep the same three selections. What changes is how the clean-up
// and the improvement end.
void TestSelfTestCommands::languageModelStoredSettingsFailures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("voiceAgent");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("firstPrompt"); // null: no request at all

    // The selection is printed before a task runs, so these lines appear even where the task then
    // fails.
    const QString cleanupLine =
            "SMOKE_LLM_TASK=cleanup PROVIDER=groq MODEL=openai/gpt-oss-20b EFFORT=low";
    const QString improveLine =
            "SMOKE_LLM_TASK=improve PROVIDER=groq MODEL=openai/gpt-oss-120b EFFORT=medium";
    const QString agentLine =
            "SMOKE_LLM_TASK=agent PROVIDER=groq MODEL=openai/gpt-oss-120b EFFORT=high";
    const QString failure = "Sprachmodell fehlgeschlagen: Groq: overloaded";
    // Nothing to clean up, and the transform refuses a blank text: no provider is asked.
    QTest::newRow("blank text")
            << "   " << false
            << QStringList{cleanupLine,
                           "SMOKE_LLM_RESULT=",
                           "SECONDS",
                           improveLine,
                           "SMOKE_LLM_ERROR=improve: Das Sprachmodell hat eine leere Antwort "
                           "geliefert.",
                           agentLine}
            << QString();
    // The failure of the clean-up does not stop the run. The improvement is still tried and
    // reports its own error, each with its task's name in front.
    QTest::newRow("failing provider")
            << "ähm hallo" << false
            << QStringList{cleanupLine, "SMOKE_LLM_ERROR=cleanup: " + failure, improveLine,
                           "SMOKE_LLM_ERROR=improve: " + failure, agentLine}
            << CleanupPrompt::build("ähm hallo", DictationStyle::none, CleanupLevel::light,
                                    LLMTargetContext::general, QString(), std::nullopt,
                                    std::nullopt, std::nullopt);
    // A wake word makes it the voice agent's request, reported as the clean-up.
    QTest::newRow("voice agent")
            << "Hey Vexlo, wie spät ist es?" << true
            << QStringList{cleanupLine, "SMOKE_LLM_ERROR=cleanup: " + failure, improveLine,
                           "SMOKE_LLM_ERROR=improve: " + failure, agentLine}
            << LLMPrompts::agentPrompt("wie spät ist es?", std::nullopt, std::nullopt, std::nullopt,
                                       LLMPrompts::answerLanguageName(AppLanguage::de));
}

// Failures in this mode show up in the lines alone: the exit status is 0 in each row, unlike the
// direct mode, where a failed request gives 1.
void TestSelfTestCommands::languageModelStoredSettingsFailures()
{
    QFETCH(QString, text);
    QFETCH(bool, voiceAgent);
    QFETCH(QStringList, expected);
    QFETCH(QString, firstPrompt);

    LoopbackHttpServer server;
    QVERIFY(server.start());
    serveModelsAndChat(
            server,
            LoopbackHttpServer::Response::json(R"({"error": {"message": "overloaded"}})", 503));
    m_settings->setValue(QStringLiteral("llm_base_url_groq"), server.url().toString());
    // The wake word is stored in each row, so this switch alone decides whether it has an effect.
    m_settings->setValue(QStringLiteral("voice_agent_enabled"), voiceAgent);
    m_settings->setValue(QStringLiteral("voice_agent_wake_words"), QStringLiteral("Hey Vexlo"));

    const Outcome outcome =
            runVexlo({QStringLiteral("--smoke-llm-settings"), text}, {{"VEXLO_GROQ_KEY", "k"}});
    const QStringList lines = outcome.smokeLinesWithSecondsMarked();
    QCOMPARE(lines, expected);
    QCOMPARE(outcome.exitCode, 0);

    const QList<LoopbackHttpServer::Request> chats = chatRequests(server);
    // A null prompt marks the row where nothing may be sent. In the others both tasks reach the
    // server, and the first request shows whether the text went out as a clean-up or as a question
    // to the voice agent without its wake word.
    if (firstPrompt.isNull()) {
        QCOMPARE(chats.size(), 0);
    } else {
        QCOMPARE(chats.size(), 2);
        QCOMPARE(promptOf(chats.at(0)), firstPrompt);
    }
}

// The new lines name the keys in the user's language, "Leertaste" for Space, while the old result
// always has the same English text.
void TestSelfTestCommands::shortcutRendering_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QVariant>("storedShortcut"); // invalid: none stored
    QTest::addColumn<QStringList>("lines");

    const QVariant none;
    QTest::newRow("new, default shortcut")
            << QStringList{"--smoke-hotkey-new"} << none
            << QStringList{"SMOKE_NEW_DISPLAY=Alt+Leertaste", "SMOKE_NEW_RENDER=Alt+Leertaste"};
    // The recorder shows the user's choice; the display line always shows Alt+Space.
    QTest::newRow("new, shortcut changed")
            << QStringList{"--smoke-hotkey-new"} << QVariant(QStringLiteral("Ctrl+Shift+D"))
            << QStringList{"SMOKE_NEW_DISPLAY=Alt+Leertaste", "SMOKE_NEW_RENDER=Ctrl+Shift+D"};
    // A stored empty text is a shortcut the user cleared, and differs from none stored, which
    // gives the default. The recorder then shows its invitation to record one.
    QTest::newRow("new, shortcut cleared")
            << QStringList{"--smoke-hotkey-new"} << QVariant(QString(""))
            << QStringList{"SMOKE_NEW_DISPLAY=Alt+Leertaste", "SMOKE_NEW_RENDER=Shortcut aufnehmen"};
    QTest::newRow("old") << QStringList{"--smoke-hotkey-old"} << none
                         << QStringList{"SMOKE_OLD_RESULT=Alt+Space"};
    // The old flag wins although it comes last, so the order of the arguments does not matter. The
    // "x" between them is ignored.
    QTest::newRow("both flags: only the old result")
            << QStringList{"--smoke-hotkey-new", "x", "--smoke-hotkey-old"} << none
            << QStringList{"SMOKE_OLD_RESULT=Alt+Space"};
    // It ends the process before the speech self-test starts.
    QTest::newRow("before the speech test")
            << QStringList{"--smoke-stt", "f.wav", "--smoke-hotkey-old"} << none
            << QStringList{"SMOKE_OLD_RESULT=Alt+Space"};
}

void TestSelfTestCommands::shortcutRendering()
{
    QFETCH(QStringList, arguments);
    QFETCH(QVariant, storedShortcut);
    QFETCH(QStringList, lines);

    // An invalid variant leaves the setting absent, so the application uses its default shortcut.
    if (storedShortcut.isValid())
        m_settings->setValue(QStringLiteral("shortcut_dictationPrimary"), storedShortcut);
    const Outcome outcome = runVexlo(arguments);
    // Compares the whole list, so a line of another self-test would be noticed.
    QCOMPARE(outcome.smokeLines(), lines);
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
}

// The microphone is captured three times within one process. The order of the lines shows the
// recovery between the first and the second run, and the final line closes the test.
void TestSelfTestCommands::audioCapturesRecoversAndReleases()
{
    QVERIFY(TestMicrophone::isAvailable());
    // Starts before the child and ends with this function, so there is sound in the microphone
    // whenever the child opens it.
    const PacedTone tone;

    const Outcome outcome =
            runVexlo({QStringLiteral("--smoke-audio"), TestMicrophone::sourceName()});
    const QStringList lines = outcome.smokeLines();
    QCOMPARE(lines.size(), 5);
    // Captures the number of the run, one digit, and the number of buffers it received.
    const QRegularExpression run(QStringLiteral("^SMOKE_AUDIO_RUN=(\\d) buffers=(\\d+)$"));
    for (const auto &[index, number] : {std::pair{0, 1}, {2, 2}, {3, 3}}) {
        const QRegularExpressionMatch match = run.match(lines.at(index));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(index)));
        QCOMPARE(match.captured(1).toInt(), number);
        // How many buffers arrive depends on timing, so any number above zero will do.
        QVERIFY(match.captured(2).toInt() > 0);
    }
    QCOMPARE(lines.at(1), QStringLiteral("SMOKE_AUDIO_RECOVERY_OK"));
    QCOMPARE(lines.at(4), QStringLiteral("SMOKE_AUDIO_OK"));
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    // The run's own settings suite is gone again.
    QCOMPARE(QDir(QFileInfo(SettingsStore::defaultFilePath()).absolutePath())
                     .entryList({QStringLiteral("*.smoke-audio.*")}, QDir::Files),
             QStringList());
}

// Each row ends with a single error line and the exit status 1, whether the device is not named,
// not known or silent.
void TestSelfTestCommands::audioFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    QTest::newRow("no device id") << QStringList{"--smoke-audio"}
                                  << "SMOKE_AUDIO_ERROR=missing device UID";
    // The application's message for the user, in German because of the language stored by init().
    QTest::newRow("unknown device")
            << QStringList{"--smoke-audio", "vexlo-no-such-source"}
            << "SMOKE_AUDIO_ERROR=Das gewählte Eingabegerät ist nicht verfügbar.";
    // A source that delivers nothing within the first half second.
    QTest::newRow("no audio") << QStringList{"--smoke-audio", "vexlo_smoke_silent"}
                              << "SMOKE_AUDIO_ERROR=Es wurde kein Audio aufgenommen.";
    // The audio test runs before everything else and never hands back.
    QTest::newRow("preempts the others")
            << QStringList{"--smoke-hotkey-old", "--smoke-audio", "vexlo-no-such-source"}
            << "SMOKE_AUDIO_ERROR=Das gewählte Eingabegerät ist nicht verfügbar.";
}

void TestSelfTestCommands::audioFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);

    // Loaded for each row, although just one names it. Its name has to match the one in that row's
    // arguments.
    const SilentPipeSource silent(QStringLiteral("vexlo_smoke_silent"),
                                  m_folder.filePath(QStringLiteral("silent.fifo")));
    // Without this check an unloaded source would look like an unknown device and the row would
    // fail with the wrong message.
    QVERIFY(silent.isLoaded());

    const Outcome outcome = runVexlo(arguments);
    QCOMPARE(outcome.smokeLines(), QStringList{line});
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 1);
    // The temporary settings of the audio test must be gone after a failure as well, not just
    // after a good run.
    QCOMPARE(QDir(QFileInfo(SettingsStore::defaultFilePath()).absolutePath())
                     .entryList({QStringLiteral("*.smoke-audio.*")}, QDir::Files),
             QStringList());
}

// This process has no windows of its own, so a core application is enough. It is still needed for
// the event loop and for the path of the executable.
QTEST_GUILESS_MAIN(TestSelfTestCommands)
#include "TestSelfTestCommands.moc"
