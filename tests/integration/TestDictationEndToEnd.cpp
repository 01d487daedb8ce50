// One dictation through the whole engine as the application builds it: the session's FIFO
// microphone, PulseAudio capture into the private recording file, recognition by a stand-in
// whisper-cli program, the default snippets, AT-SPI insertion into a separate X11 window, and the
// history file. Only the recogniser program is not the real one.

#include "AwaitTask.h"
#include "FakeProgram.h"
#include "TestMicrophone.h"
#include "TestWindow.h"
#include "app/EngineHarness.h"
#include "core/AudioCaptureModule.h"
#include "core/RecordingController.h"
#include "storage/TranscriptionStore.h"
#include "support/AppSupport.h"
#include "support/PrivateTemporaryFolder.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

qint64 sampleCount(const QString &wav)
{
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-s"), wav});
    soxi.waitForFinished(10000);
    return soxi.readAllStandardOutput().trimmed().toLongLong();
}

QStringList recordings()
{
    return QDir(PrivateTemporaryFolder::standardPath())
            .entryList({QStringLiteral("vexlo-recording-*")}, QDir::Files);
}

} // namespace

class TestDictationEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!TestMicrophone::isAvailable())
            QSKIP("needs the microphone of scripts/test-session");
    }

    void snippetArrivesInTheFocusedField()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString speech = folder.filePath(QStringLiteral("speech.wav"));
        QVERIFY(TestMicrophone::speakToFile(QStringLiteral("Mit freundlichen Grüßen"), speech));

        // The stand-in recogniser notes how long the recording it was given lasts.
        FakeProgram whisper(folder.path(), QStringLiteral("whisper-cli"));
        whisper.setStandardOutput("mfg\n");
        whisper.setScript(QStringLiteral(
                "for last; do :; done\nsoxi -D \"$last\" > \"$FAKE_DIR/seconds\" 2>/dev/null\n"));
        QVERIFY(whisper.install());
        const QString model = folder.filePath(QStringLiteral("ggml-base.bin"));
        QFile modelFile(model);
        QVERIFY(modelFile.open(QIODevice::WriteOnly));
        modelFile.write("not a real model");
        modelFile.close();

        TestWindow window;
        QVERIFY(window.start());

        SettingsStore &settings = SettingsStore::standard();
        EngineHarness engine(settings);
        settings.setValue(QStringLiteral("stt_provider"), QStringLiteral("whisper-cli"));
        settings.setValue(QStringLiteral("whisper_cli_path"), whisper.path());
        settings.setValue(QStringLiteral("model_path"), model);
        settings.setValue(QStringLiteral("input_device_uid"), TestMicrophone::sourceName());
        engine.launch();

        RecordingController &controller = engine.recordingController();
        QVERIFY(awaitTask(controller.toggleRecording(std::nullopt)).succeeded());
        QCOMPARE(controller.state().kind(), RecordingState::Kind::recording);
        QCOMPARE(recordings().size(), 1);

        QVERIFY(TestMicrophone::feedFile(speech));
        // The pipe source passes on what was written as fast as it arrives; the last partial
        // buffer of the tap arrives with the stop.
        const qint64 speechFrames = sampleCount(speech);
        QVERIFY(speechFrames > 16000);
        QVERIFY(QTest::qWaitFor(
                [&] { return engine.audioCapture().frameCount() >= speechFrames - 4096; }, 15000));
        QTest::qWait(500);
        QVERIFY(awaitTask(controller.stopRecording()).succeeded());

        QCOMPARE(controller.state(), RecordingState::idle());
        QVERIFY2(!controller.hasErrorMessage(), qPrintable(controller.errorMessage()));
        QCOMPARE(controller.lastTranscript(), QStringLiteral("Mit freundlichen Grüßen"));
        QVERIFY(window.waitForText(QStringLiteral("Mit freundlichen Grüßen"), 10000));

        // The recogniser got the recording from the private folder, which holds nothing now.
        const QStringList arguments = whisper.arguments();
        QCOMPARE(arguments.mid(0, 6),
                 (QStringList{"--model", model, "--language", "de", "--no-timestamps",
                              "--no-prints"}));
        const QFileInfo recording(arguments.value(6));
        QCOMPARE(recording.absolutePath(), PrivateTemporaryFolder::standardPath());
        QVERIFY(QRegularExpression(QStringLiteral("^vexlo-recording-[0-9A-F-]{36}\\.wav$"))
                        .match(recording.fileName())
                        .hasMatch());
        QVERIFY(!recording.exists());
        QVERIFY(recordings().isEmpty());
        QFile seconds(folder.filePath(QStringLiteral("seconds")));
        QVERIFY(seconds.open(QIODevice::ReadOnly));
        const QByteArray duration = seconds.readAll().trimmed();
        // All of the speech, but for the resampler's delay.
        QVERIFY2(duration.toDouble() >= speechFrames / 16000.0 - 0.2, duration.constData());

        QVERIFY(engine.transcriptionStore().drainWrites(std::chrono::seconds(5)));
        QFile history(AppSupport::fileURL(QStringLiteral("history.json")));
        QVERIFY(history.open(QIODevice::ReadOnly));
        const QJsonArray entries = QJsonDocument::fromJson(history.readAll()).array();
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.first().toObject();
        QCOMPARE(entry.value("text").toString(), QStringLiteral("Mit freundlichen Grüßen"));
        QCOMPARE(entry.value("rawText").toString(), QStringLiteral("mfg"));
        QCOMPARE(entry.value("language").toString(), QStringLiteral("de"));
        QCOMPARE(entry.value("wordCount").toInt(), 3);
        QVERIFY(entry.value("durationMs").toInt() > 500);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$"))
                        .match(entry.value("id").toString())
                        .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                        .match(entry.value("timestamp").toString())
                        .hasMatch());
        QVERIFY(!entry.value("appName").toString().isEmpty());
    }
};

QTEST_MAIN(TestDictationEndToEnd)
#include "TestDictationEndToEnd.moc"
