#include "EngineDictation.h"

#include "AwaitTask.h"
#include "TestMicrophone.h"
#include "core/audio/AudioCaptureModule.h"
#include "core/dictation/RecordingController.h"
#include "support/PrivateTemporaryFolder.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

EngineDictation::EngineDictation(const QByteArray &transcript)
{
    whisper.setStandardOutput(transcript);
    whisper.setScript(QStringLiteral(
            "for last; do :; done\nsoxi -D \"$last\" > \"$FAKE_DIR/seconds\" 2>/dev/null\n"));
}

bool EngineDictation::prepare(EngineHarness::Options options)
{
    QFile modelFile(model);
    if (!folder.isValid() || !whisper.install() || !modelFile.open(QIODevice::WriteOnly))
        return false;
    modelFile.write("not a real model");
    modelFile.close();
    if (!window.start())
        return false;

    SettingsStore &settings = SettingsStore::standard();
    engine = std::make_unique<EngineHarness>(settings, std::move(options));
    settings.setValue(QStringLiteral("stt_provider"), QStringLiteral("whisper-cli"));
    settings.setValue(QStringLiteral("whisper_cli_path"), whisper.path());
    settings.setValue(QStringLiteral("model_path"), model);
    settings.setValue(QStringLiteral("input_device_uid"), TestMicrophone::sourceName());
    engine->launch();
    return true;
}

qint64 EngineDictation::speak(const QString &words)
{
    const QString speech = folder.filePath(QStringLiteral("speech.wav"));
    if (!TestMicrophone::speakToFile(words, speech))
        return 0;
    RecordingController &controller = engine->recordingController();
    // Exactly one recording file may exist once recording has begun, so a file left by an earlier
    // dictation makes this fail as well.
    if (!awaitTask(controller.toggleRecording(std::nullopt)).succeeded()
        || controller.state().kind() != RecordingState::Kind::recording || recordings().size() != 1
        || !TestMicrophone::feedFile(speech))
        return 0;
    // The pipe source passes on what was written as fast as it arrives; the last partial
    // buffer of the tap arrives with the stop.
    const qint64 speechFrames = sampleCount(speech);
    // The wait allows for 4096 frames that come with the stop: for 48000 frames of speech it ends
    // at 43904. If soxi gave 0, it ends at once and the 0 returned below reads as failure.
    if (!QTest::qWaitFor([&] { return engine->audioCapture().frameCount() >= speechFrames - 4096; },
                         15000))
        return 0;
    QTest::qWait(500);
    if (!awaitTask(controller.stopRecording()).succeeded())
        return 0;
    return speechFrames;
}

QStringList EngineDictation::recordings()
{
    return QDir(PrivateTemporaryFolder::standardPath())
            .entryList({QStringLiteral("vexlo-recording-*")}, QDir::Files);
}

// When soxi is missing or prints no number, the conversion yields 0.
qint64 EngineDictation::sampleCount(const QString &file)
{
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-s"), file});
    soxi.waitForFinished(10000);
    return soxi.readAllStandardOutput().trimmed().toLongLong();
}
