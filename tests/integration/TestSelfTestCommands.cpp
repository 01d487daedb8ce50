// The command-line self-tests of the real vexlo executable, run as processes in the test session:
// their lines on standard error, nothing on standard output, and their exit statuses.

#include "TestMicrophone.h"
#include "platform/audio/AudioInputDeviceProvider.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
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

struct Outcome
{
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    // The self-test's lines; other log lines of the application may come between them.
    QStringList smokeLines() const
    {
        QStringList lines;
        for (const QString &line : QString::fromUtf8(standardError).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("SMOKE_")))
                lines.append(line);
        }
        return lines;
    }
};

using Environment = QList<QPair<QString, QString>>;

Outcome runVexlo(const QStringList &arguments, const Environment &environment = {},
                 int timeoutMs = 60000)
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment) {
        if (value.isNull())
            variables.remove(name);
        else
            variables.insert(name, value);
    }
    process.setProcessEnvironment(variables);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo"), arguments);
    Outcome outcome;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        outcome.standardError = process.readAllStandardError();
        return outcome;
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    return outcome;
}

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
        m_module = pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                          QStringLiteral("source_name=") + name, QStringLiteral("file=") + fifo,
                          QStringLiteral("format=s16le"), QStringLiteral("rate=16000"),
                          QStringLiteral("channels=1")});
        m_listed = !m_module.isEmpty()
                && QTest::qWaitFor(
                        [&] { return AudioInputDeviceProvider::inputDevice(name).has_value(); },
                        5000);
    }
    ~SilentPipeSource()
    {
        if (!m_module.isEmpty())
            pactl({QStringLiteral("unload-module"), m_module});
    }
    bool isLoaded() const { return m_listed; }

private:
    QString m_module;
    bool m_listed = false;
};

// Writes a tone into the session microphone's FIFO in real time: the pipe source passes on what
// it gets at once, so a steady capture needs a writer that keeps pace.
class PacedTone
{
public:
    PacedTone()
    {
        m_thread = std::thread([this] {
            const int descriptor =
                    ::open(QFile::encodeName(TestMicrophone::fifoPath()).constData(), O_WRONLY);
            if (descriptor < 0)
                return;
            constexpr int samplesPerPiece = 800; // 50 ms at 16 kHz
            std::vector<qint16> piece(samplesPerPiece);
            qint64 sample = 0;
            while (!m_stop) {
                for (qint16 &value : piece)
                    value = qint16(8000 * std::sin(2 * M_PI * 440 * double(sample++) / 16000));
                if (::write(descriptor, piece.data(), piece.size() * sizeof(qint16)) < 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::close(descriptor);
        });
    }
    ~PacedTone()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// The test Parakeet model where the application looks for the real one, for as long as it lives.
class ParakeetModelInPlace
{
public:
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
        QDir(WhisperCppParakeetPackage::defaultModelsFolder()).removeRecursively();
    }
    bool isPlaced() const { return m_placed; }

private:
    bool m_placed = false;
};

QString silentRecording(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("f.wav"));
    QProcess::execute(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                       QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("trim"),
                       QStringLiteral("0"), QStringLiteral("0.5")});
    return path;
}

const QString missingGroqKeyLine =
        QStringLiteral("SMOKE_STT_ERROR=cloudTranscriptionFailed(\"Groq-API-Key fehlt — in den "
                       "KI-Einstellungen hinterlegen.\")");

} // namespace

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

    void shortcutRendering_data();
    void shortcutRendering();

    void audioCapturesRecoversAndReleases();
    void audioFailures_data();
    void audioFailures();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_settings;
};

void TestSelfTestCommands::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo")));
}

void TestSelfTestCommands::init()
{
    // The user's settings as the child process reads them, German texts throughout.
    QFile::remove(SettingsStore::defaultFilePath());
    m_settings = std::make_unique<SettingsStore>(SettingsStore::defaultFilePath());
    m_settings->setValue(QStringLiteral("app_language"), QStringLiteral("de"));
}

void TestSelfTestCommands::speechWithoutAudioPath_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("flag alone") << QStringList{"--smoke-stt"};
    QTest::newRow("flag last") << QStringList{"--stt-provider", "groq", "--smoke-stt"};
}

void TestSelfTestCommands::speechWithoutAudioPath()
{
    QFETCH(QStringList, arguments);
    const Outcome outcome = runVexlo(arguments);
    QCOMPARE(outcome.standardError, QByteArray("SMOKE_STT_ERROR=missing-audio-path\n"));
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 1);
}

void TestSelfTestCommands::speechOverGroqWithoutKeyOrNetwork_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QString>("keychainKey"); // null: none stored
    QTest::addColumn<bool>("modelOnDisk");
    QTest::addColumn<bool>("requestSent");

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
    QCoro::waitFor(keychain.remove(SecretsStore::apiKeyAccount()));
    if (!keychainKey.isNull())
        QCoro::waitFor(keychain.save(keychainKey, SecretsStore::apiKeyAccount()));
    const auto removeKey =
            qScopeGuard([&] { QCoro::waitFor(keychain.remove(SecretsStore::apiKeyAccount())); });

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
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("SMOKE_STT_PROVIDER=groq"));
    QCOMPARE(lines.at(1),
             modelOnDisk ? QStringLiteral("SMOKE_STT_CACHED=true")
                         : QStringLiteral("SMOKE_STT_CACHED=false"));
    if (requestSent) {
        QVERIFY2(lines.at(2).startsWith(
                         QLatin1String("SMOKE_STT_ERROR=cloudTranscriptionFailed(\"")),
                 qPrintable(lines.at(2)));
        QVERIFY(lines.at(2) != missingGroqKeyLine);
    } else {
        QCOMPARE(lines.at(2), missingGroqKeyLine);
    }
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(QFile::exists(audio));
}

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

    const Outcome outcome =
            runVexlo(QStringList{QStringLiteral("--smoke-stt"), audio} + providerArguments,
                     {{QStringLiteral("VEXLO_GROQ_KEY"), QString()}});
    const QStringList lines = outcome.smokeLines();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), providerLine);
    QCOMPARE(lines.at(1), QStringLiteral("SMOKE_STT_CACHED=true"));
    QVERIFY2(lines.at(2).size() > int(qstrlen("SMOKE_STT_TEXT="))
                     && lines.at(2).startsWith(QLatin1String("SMOKE_STT_TEXT=")),
             qPrintable(lines.at(2)));
    QVERIFY2(QRegularExpression(QStringLiteral("^SMOKE_STT_SECONDS=[0-9]+\\.[0-9]{2}$"))
                     .match(lines.at(3))
                     .hasMatch(),
             qPrintable(lines.at(3)));
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(QFile::exists(audio));
}

void TestSelfTestCommands::speechAudioPathIsTheProviderFlag()
{
    // "--stt-provider" right after the flag is the audio path; the provider has no value.
    const ParakeetModelInPlace model;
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
    QTest::newRow("new, shortcut cleared")
            << QStringList{"--smoke-hotkey-new"} << QVariant(QString(""))
            << QStringList{"SMOKE_NEW_DISPLAY=Alt+Leertaste", "SMOKE_NEW_RENDER=Shortcut aufnehmen"};
    QTest::newRow("old") << QStringList{"--smoke-hotkey-old"} << none
                         << QStringList{"SMOKE_OLD_RESULT=Alt+Space"};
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

    if (storedShortcut.isValid())
        m_settings->setValue(QStringLiteral("shortcut_dictationPrimary"), storedShortcut);
    const Outcome outcome = runVexlo(arguments);
    QCOMPARE(outcome.smokeLines(), lines);
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
}

void TestSelfTestCommands::audioCapturesRecoversAndReleases()
{
    QVERIFY(TestMicrophone::isAvailable());
    const PacedTone tone;

    const Outcome outcome =
            runVexlo({QStringLiteral("--smoke-audio"), TestMicrophone::sourceName()});
    const QStringList lines = outcome.smokeLines();
    QCOMPARE(lines.size(), 5);
    const QRegularExpression run(QStringLiteral("^SMOKE_AUDIO_RUN=(\\d) buffers=(\\d+)$"));
    for (const auto &[index, number] : {std::pair{0, 1}, {2, 2}, {3, 3}}) {
        const QRegularExpressionMatch match = run.match(lines.at(index));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(index)));
        QCOMPARE(match.captured(1).toInt(), number);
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

void TestSelfTestCommands::audioFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    QTest::newRow("no device id") << QStringList{"--smoke-audio"}
                                  << "SMOKE_AUDIO_ERROR=missing device UID";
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

    const SilentPipeSource silent(QStringLiteral("vexlo_smoke_silent"),
                                  m_folder.filePath(QStringLiteral("silent.fifo")));
    QVERIFY(silent.isLoaded());

    const Outcome outcome = runVexlo(arguments);
    QCOMPARE(outcome.smokeLines(), QStringList{line});
    QCOMPARE(outcome.standardOutput, QByteArray());
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(QDir(QFileInfo(SettingsStore::defaultFilePath()).absolutePath())
                     .entryList({QStringLiteral("*.smoke-audio.*")}, QDir::Files),
             QStringList());
}

QTEST_GUILESS_MAIN(TestSelfTestCommands)
#include "TestSelfTestCommands.moc"
