/*
 * Drives the whisper-cli transcription backend from stored settings to finished outcome. Values go
 * into a SettingsStore, a SpeechSettings built from it configures the backend, and awaitTask turns
 * the returned task into an outcome holding either a text or an STTError. The two data-driven
 * tests run a fake program with a prescribed output, exit code and delay, while the last test runs
 * the tool in the build's resource folder. The fake is configured before install(), and settings
 * are written before the backend is built. Each row gets its own Fixture, so nothing on disk
 * carries over.
 */
#include "AwaitTask.h"
#include "FakeProgram.h"
#include "TestMicrophone.h"
#include "core/stt/WhisperCLIBackend.h"
#include "models/STTError.h"
#include "models/SpeechSettings.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// This file has to exist: a missing model ends the transcription with modelNotFound before any
// tool is started.
const QString testModel = QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-tiny.bin");

// Members are initialized in declaration order, so directory must stay first: the settings file,
// the tool and the recording all take their paths from it. It is also destroyed last, which
// removes the files after their users are gone.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    // Only the path is settled here. The program is put in place by install(), which the "no tool"
    // row leaves out.
    FakeProgram tool{directory.path(), QStringLiteral("whisper-cli")};
    QString recording = directory.filePath(QStringLiteral("vexlo-recording-1.wav"));

    Fixture()
    {
        settings.setValue(QStringLiteral("whisper_cli_path"), tool.path());
        settings.setValue(QStringLiteral("model_path"), testModel);
        QFile file(recording);
        // A few bytes are enough for the tests with the fake tool. The test of the bundled tool
        // writes speech to the same path.
        if (file.open(QIODevice::WriteOnly))
            file.write("RIFF");
    }
};

} // namespace

class TestWhisperCLIBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsTheToolWithExactlyTheseArguments_data()
    {
        QTest::addColumn<QVariant>("language"); // invalid: the setting is missing
        QTest::addColumn<QString>("expectedLanguage");
        QTest::newRow("en") << QVariant(QStringLiteral("en")) << QStringLiteral("en");
        QTest::newRow("missing gives de") << QVariant() << QStringLiteral("de");
        QTest::newRow("auto as stored")
                << QVariant(QStringLiteral("auto")) << QStringLiteral("auto");
    }

    void runsTheToolWithExactlyTheseArguments()
    {
        QFETCH(QVariant, language);
        QFETCH(QString, expectedLanguage);

        Fixture fixture;
        // An invalid variant is not stored at all, so that row exercises the fallback to "de"
        // rather than a stored blank value.
        if (language.isValid())
            fixture.settings.setValue(QStringLiteral("language"), language);
        // The surrounding blanks and newlines must be trimmed from the transcript, and the
        // standard error text must stay out of it when the tool succeeds.
        fixture.tool.setStandardOutput("   Guten Morgen.\n\n");
        fixture.tool.setStandardError("whisper_init: loading model\n");
        QVERIFY(fixture.tool.install());

        WhisperCLIBackend backend(SpeechSettings(fixture.settings));
        const auto outcome = awaitTask(backend.transcribe(fixture.recording));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, QStringLiteral("Guten Morgen."));
        // The thread count follows the machine's load of the moment.
        QStringList arguments = fixture.tool.arguments();
        // Index 7 is the value after "--threads" at index 6. If the list were too short, value(7)
        // would give an empty string and toInt() 0, so this check fails before arguments[7] is
        // accessed.
        QVERIFY(arguments.value(7).toInt() >= 1);
        arguments[7] = QStringLiteral("N");
        QCOMPARE(arguments,
                 QStringList({QStringLiteral("--model"), testModel, QStringLiteral("--language"),
                              expectedLanguage, QStringLiteral("--no-timestamps"),
                              QStringLiteral("--no-prints"), QStringLiteral("--threads"),
                              QStringLiteral("N"), fixture.recording}));
        // The backend reads the recording but leaves it in place, after success here and after
        // each failure below.
        QVERIFY(QFile::exists(fixture.recording));
    }

    // The setup texts are keys that the test method compares literally, so a renamed key must
    // change in both places. Keys starting with "no " with its space mark a missing file, which
    // keeps "not executable" out of that group. {tool} and {model} are filled in later, because
    // the temporary paths exist only once the Fixture does.
    void reportsTheToolsFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("expectedCase");
        QTest::addColumn<QString>("expectedPayload"); // null: not compared

        QTest::newRow("tool missing")
                << QStringLiteral("no tool") << int(STTError::Case::whisperNotFound)
                << QStringLiteral("{tool}");
        QTest::newRow("model missing")
                << QStringLiteral("no model") << int(STTError::Case::modelNotFound)
                << QStringLiteral("{model}");
        QTest::newRow("model path empty")
                << QStringLiteral("empty model path") << int(STTError::Case::modelNotFound)
                << QString(QLatin1String(""));
        // The payload is the tool's standard error unchanged, including the indentation and the
        // final newline.
        QTest::newRow("exit 1 with message")
                << QStringLiteral("exit with message") << int(STTError::Case::whisperFailed)
                << QStringLiteral("error: failed to open\n  second line\n");
        // With nothing on standard error a fixed text takes its place. The half transcript on
        // standard output is neither returned nor reported.
        QTest::newRow("exit 1 silently")
                << QStringLiteral("exit silently") << int(STTError::Case::whisperFailed)
                << QStringLiteral("Unknown error");
        QTest::newRow("empty transcript") << QStringLiteral("blank output")
                                          << int(STTError::Case::transcriptionEmpty) << QString();
        QTest::newRow("too slow") << QStringLiteral("slow") << int(STTError::Case::timeout)
                                  << QString();
        QTest::newRow("cannot be launched") << QStringLiteral("not executable")
                                            << int(STTError::Case::whisperFailed) << QString();
    }

    void reportsTheToolsFailures()
    {
        QFETCH(QString, setup);
        QFETCH(int, expectedCase);
        QFETCH(QString, expectedPayload);

        Fixture fixture;
        double timeout = WhisperCLIBackend::defaultTimeoutSeconds;
        QString model = testModel;
        // Names a file in the temporary directory that is never created.
        if (setup == QLatin1String("no model"))
            model = fixture.directory.filePath(QStringLiteral("ggml-base.bin"));
        if (setup == QLatin1String("empty model path"))
            model = QLatin1String("");
        fixture.settings.setValue(QStringLiteral("model_path"), model);
        if (setup == QLatin1String("exit with message")) {
            fixture.tool.setStandardError("error: failed to open\n  second line\n");
            fixture.tool.setExitCode(1);
        } else if (setup == QLatin1String("exit silently")) {
            fixture.tool.setStandardOutput("half a transcript");
            fixture.tool.setExitCode(1);
        } else if (setup == QLatin1String("blank output")) {
            fixture.tool.setStandardOutput(" \n \n");
        } else if (setup == QLatin1String("slow")) {
            // The tool would sleep for 20 seconds while the backend may wait only half a second,
            // so the timeout is certain to come first.
            fixture.tool.setSleepSeconds(20);
            timeout = 0.5;
        }
        if (setup != QLatin1String("no tool"))
            QVERIFY(fixture.tool.install());
        // This has to follow install(), since the file must exist to lose its execute permission.
        // The path check then passes and the failure comes from the launch, hence whisperFailed
        // and not whisperNotFound.
        if (setup == QLatin1String("not executable"))
            QVERIFY(QFile::setPermissions(fixture.tool.path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        expectedPayload.replace(QStringLiteral("{tool}"), fixture.tool.path());
        expectedPayload.replace(QStringLiteral("{model}"), model);

        WhisperCLIBackend backend(SpeechSettings(fixture.settings), timeout);
        const auto outcome = awaitTask(backend.transcribe(fixture.recording));
        const auto error = outcome.errorAs<STTError>();
        QVERIFY(error);
        QCOMPARE(int(error->errorCase()), expectedCase);
        // The test is for null, not for empty: an empty expectation is still compared, and a
        // missing payload counts as equal to it.
        if (!expectedPayload.isNull())
            QCOMPARE(error->payload().value_or(QString()), expectedPayload);
        // Paths are checked before anything is started.
        if (setup.startsWith(QLatin1String("no ")) || setup == QLatin1String("empty model path"))
            QVERIFY(!fixture.tool.wasRun());
        // The limit is 1.5 seconds, far below the 20 the tool sleeps, so passing shows that the
        // task ended at the timeout without waiting for the tool.
        if (setup == QLatin1String("slow"))
            QVERIFY2(outcome.seconds < 0.5 + 0.3 + 0.7,
                     qPrintable(QString::number(outcome.seconds)));
        QVERIFY(QFile::exists(fixture.recording));
    }

    // The bundled tool runs with these arguments; the test model has no weights, so it hears nothing.
    void bundledToolOnARealRecording()
    {
        const QString bundledTool = QStringLiteral(VEXLO_BUILD_RESOURCE_DIR "/Tools/whisper-cli");
        QVERIFY2(QFile::exists(bundledTool), qPrintable(bundledTool));
        Fixture fixture;
        QVERIFY(TestMicrophone::speakToFile(QStringLiteral("Guten Morgen, das ist ein Test."),
                                            fixture.recording));
        // Nothing stored: the tool that ships with the application is used.
        fixture.settings.remove(QStringLiteral("whisper_cli_path"));
        // Canonical paths are compared so that links or ".." in either path do not matter. A
        // missing file would give an empty canonical path, which the existence check above rules
        // out for the bundled tool.
        QCOMPARE(QFileInfo(SpeechSettings(fixture.settings).whisperCLIPath()).canonicalFilePath(),
                 QFileInfo(bundledTool).canonicalFilePath());

        WhisperCLIBackend backend(SpeechSettings(fixture.settings));
        const auto outcome = awaitTask(backend.transcribe(fixture.recording));
        const auto error = outcome.errorAs<STTError>();
        // A transcript would be unexpected here, so it is printed to show what the tool heard.
        QVERIFY2(error, outcome.value ? qPrintable(*outcome.value) : "another error");
        QCOMPARE(error->errorCase(), STTError::Case::transcriptionEmpty);
    }
};

// No window system is needed, only a QCoreApplication. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWhisperCLIBackend)
#include "TestWhisperCLIBackend.moc"
