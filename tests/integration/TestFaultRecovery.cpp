// Faults the engine recovers from, driven through the real engine in the test session: the
// session's PulseAudio going away during a recording and between recordings, a recogniser
// program that fails or hangs, and the keyring locked while the cloud recogniser is chosen. Each
// case checks the log, the state, what is kept, and that the next dictation works.

#include "AwaitTask.h"
#include "EngineDictation.h"
#include "LogCapture.h"
#include "TestKeyring.h"
#include "TestMicrophone.h"
#include "TestSoundServer.h"
#include "core/audio/AudioCaptureModule.h"
#include "core/dictation/RecordingController.h"
#include "core/stt/GroqSTTReadinessStore.h"
#include "core/stt/SpeechRuntime.h"
#include "models/AudioError.h"
#include "models/STTError.h"
#include "storage/SecretsStore.h"
#include "storage/TranscriptionStore.h"
#include "support/Localization.h"
#include "support/PrivateTemporaryFolder.h"
#include "support/SettingsStore.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Looked up as the start of a line, since a reason follows the colon and may vary.
const QString connectionLost = QStringLiteral("[Vexlo.audio] sound server connection lost: ");
const QString connectionRestored = QStringLiteral("[Vexlo.audio] sound server connection restored");

// Spins the event loop while it waits, so the controller can go on working. A timeout comes back
// as false and fails nothing by itself, so the caller has to check the result.
bool isIdleAgain(const RecordingController &controller, int timeoutMs = 15000)
{
    // Compares the kind only, so any text a state carries does not matter.
    return QTest::qWaitFor([&] { return controller.state().kind() == RecordingState::Kind::idle; },
                           timeoutMs);
}

// A second dictation, which shows that the fault left nothing behind.
bool nextDictationWorks(EngineDictation &dictation)
{
    // Expects an idle controller and a reachable sound server. No wait stands between speak() and
    // the checks, so the dictation must be through, history entry included, when speak() returns.
    RecordingController &controller = dictation.engine->recordingController();
    // The history may already hold entries, so the check is for one more: after a first dictation
    // the count goes from 1 to 2.
    const qsizetype before = dictation.engine->transcriptionStore().entries().size();
    // Set before install(), and install() comes before speak(). The && chain keeps that order and
    // stops at the first step that fails. The line break is not part of the transcript expected
    // below.
    dictation.whisper.setStandardOutput("zweiter Versuch\n");
    return dictation.whisper.install() && dictation.speak(QStringLiteral("zweiter Versuch")) > 0
            && controller.state() == RecordingState::idle() && !controller.hasErrorMessage()
            && controller.lastTranscript() == QLatin1String("zweiter Versuch")
            && dictation.engine->transcriptionStore().entries().size() == before + 1;
}

} // namespace

// Each case builds an EngineDictation of its own, so no engine state passes from one case to the
// next. The sound server and the login keyring belong to the session and are shared, which is why
// cleanup() puts both back. The cases follow one pattern: prepare, cause the fault, check log and
// state, then dictate again.
class TestFaultRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A QSKIP here skips the whole class, so the cases can rely on both services.
    void initTestCase()
    {
        if (!TestMicrophone::isAvailable() || !TestSoundServer::isAvailable())
            QSKIP("needs the microphone and sound server of scripts/test-session");
    }

    // Runs after every case and every data row, also when a failed check has returned early from
    // the middle of one.
    void cleanup()
    {
        // Whatever a failed case left behind must not cut the next one off.
        TestSoundServer::bringBack();
        // The result is not checked, and neither is the one above: this is tidying up, not part of
        // a case.
        TestKeyring::unlockLogin();
    }

    // The recording ends at once as a failure that keeps what was captured; a press while the
    // server is away says so; once it is back, the stored input device records again.
    void soundServerGoesAwayDuringARecording()
    {
        // What the recogniser program prints for the interrupted recording.
        EngineDictation dictation("erster Teil\n");
        QVERIFY(dictation.prepare());
        RecordingController &controller = dictation.engine->recordingController();
        LogCapture log;
        // When the task is done the recording is already running, so the state can be compared
        // without waiting.
        QVERIFY(awaitTask(controller.toggleRecording(std::nullopt)).succeeded());
        QCOMPARE(controller.state().kind(), RecordingState::Kind::recording);
        QVERIFY(TestMicrophone::feedTone(1.0));
        // At 16000 frames a second 8000 frames are half of the 1.0 s tone. The server is thus
        // killed with sound already captured and the recording still open.
        QTRY_VERIFY_WITH_TIMEOUT(dictation.engine->audioCapture().frameCount() >= 8000, 10000);

        // With true the server stays away until bringBack() below; the plain kill() of the next
        // case lets it return by itself.
        QVERIFY(TestSoundServer::kill(true));
        // Passes as soon as one line is there. That no second one follows is checked again after
        // the reconnect.
        QTRY_COMPARE_WITH_TIMEOUT(log.linesStartingWith(connectionLost).size(), 1, 5000);
        const QString interrupted = AudioError::soundServerLost().userText();
        // The loss is handled asynchronously, so the state is polled. The error state does not
        // last: isIdleAgain() below waits for it to go.
        QTRY_COMPARE_WITH_TIMEOUT(controller.state(), RecordingState::error(interrupted), 10000);
        // What was captured went the whole way: recognised, typed and in the history.
        QCOMPARE(dictation.whisper.runCount(), 1);
        // The transcript is kept next to the error: the interruption is reported, and the sound up
        // to it is still used.
        QCOMPARE(controller.lastTranscript(), QStringLiteral("erster Teil"));
        QVERIFY(dictation.window.waitForText(QStringLiteral("erster Teil"), 10000));
        QCOMPARE(dictation.engine->transcriptionStore().entries().first().text,
                 QStringLiteral("erster Teil"));
        // The audio file of the recording is gone once its text is in the history.
        QVERIFY(EngineDictation::recordings().isEmpty());
        QVERIFY(isIdleAgain(controller));

        // Refused with the reason while the server is away; the state goes back to idle.
        QVERIFY(awaitTask(controller.toggleRecording(std::nullopt)).succeeded());
        // The refused press itself succeeds as a task. Only the state and the log tell of the
        // refusal, and no recording file may appear.
        QVERIFY(isIdleAgain(controller));
        QVERIFY(EngineDictation::recordings().isEmpty());
        QVERIFY(log.contains(QStringLiteral(
                "[Vexlo.audio] input graph not built: the sound server is not reachable")));

        QVERIFY(TestSoundServer::bringBack());
        // The next dictation may only start after this line, since the input device is reachable
        // again from then on.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(connectionRestored), 1, 10000);
        QCOMPARE(log.linesStartingWith(connectionLost).size(), 1); // one line each way
        QVERIFY(nextDictationWorks(dictation));
        // Checked last, because the input graph is built again only for the new dictation.
        QVERIFY(log.contains(QStringLiteral("[Vexlo.audio] input graph ready: 16000.0Hz 1ch")));
    }

    // No recording is open when the server goes, so there is nothing to save and the next
    // dictation must run without an error message.
    void soundServerRestartsBetweenRecordings()
    {
        EngineDictation dictation("erster Versuch\n");
        QVERIFY(dictation.prepare());
        QVERIFY(dictation.speak(QStringLiteral("erster Versuch")) > 0);
        // Starts after the first dictation, so only lines from the restart on are counted.
        LogCapture log;
        QVERIFY(TestSoundServer::kill());
        QTRY_COMPARE_WITH_TIMEOUT(log.count(connectionRestored), 1, 10000);
        QCOMPARE(log.linesStartingWith(connectionLost).size(), 1);
        QVERIFY(nextDictationWorks(dictation));
    }

    // Each row sets how the program misbehaves, then gives the one log line and the user text
    // expected from it.
    void failingRecogniserIsLoggedAndNamed_data()
    {
        QTest::addColumn<QByteArray>("standardError");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<double>("sleepSeconds");
        QTest::addColumn<QString>("logLine"); // a pattern; {tool} is the program's path
        QTest::addColumn<QString>("message");
        // The three lines of standard error appear in the log joined by " | ", while the user text
        // picks out only the model's file name. The 36 characters in the file name are an
        // upper-case UUID: 32 hex digits and 4 hyphens.
        QTest::newRow("model does not load")
                << QByteArray("whisper_init_from_file: loading model\n"
                              "whisper_model_load: bad magic\n"
                              "error: failed to load model 'ggml-base.bin'\n")
                << 1 << 0.0
                << QStringLiteral(
                           "^\\[Vexlo\\.whispercli\\] whisper-cli failed: {tool} exited with "
                           "status 1 on vexlo-recording-[0-9A-F-]{36}\\.wav; stderr: "
                           "whisper_init_from_file: loading model \\| whisper_model_load: bad "
                           "magic \\| error: failed to load model 'ggml-base\\.bin'$")
                << Lni(QStringLiteral("error.stt.failed"),
                       Lni(QStringLiteral("error.stt.whispercli.model"),
                           QStringLiteral("ggml-base.bin")));
        // Sleeps 20 s against a limit of 1 s. The exit code is 0 and standard error is empty, so
        // nothing but the limit can make this row fail.
        QTest::newRow("hangs past the time limit")
                << QByteArray() << 0 << 20.0
                << QStringLiteral("^\\[Vexlo\\.whispercli\\] whisper-cli timed out: {tool} ran "
                                  "longer than 1 s on vexlo-recording-[0-9A-F-]{36}\\.wav and "
                                  "was stopped$")
                << STTError::timeout().userText();
    }

    // Sets the program up to fail, dictates once, and compares the message, the log and the
    // history. Then it mends the program and dictates again with the same engine.
    void failingRecogniserIsLoggedAndNamed()
    {
        QFETCH(QByteArray, standardError);
        QFETCH(int, exitCode);
        QFETCH(double, sleepSeconds);
        QFETCH(QString, logLine);
        QFETCH(QString, message);

        EngineDictation dictation("nie gezeigt\n");
        dictation.whisper.setStandardError(standardError);
        dictation.whisper.setExitCode(exitCode);
        dictation.whisper.setSleepSeconds(sleepSeconds);
        // The shorter limit keeps the hanging row quick. It holds for the other row as well, which
        // does not sleep.
        EngineHarness::Options options;
        options.whisperCLITimeoutSeconds = 1.0;
        QVERIFY(dictation.prepare(options));
        RecordingController &controller = dictation.engine->recordingController();
        const qsizetype historyBefore = dictation.engine->transcriptionStore().entries().size();
        LogCapture log;
        // Optional, so that "no message at all" differs from an empty one.
        std::optional<QString> shown;
        // The message may be cleared again before speak() returns, so it is caught when it
        // appears. The condition skips the signal that clears it, which would otherwise overwrite
        // the text.
        connect(&controller, &RecordingController::errorMessageChanged, this, [&] {
            if (controller.hasErrorMessage())
                shown = controller.errorMessage();
        });
        // The result is ignored, since this dictation is meant to fail.
        dictation.speak(QStringLiteral("nie gezeigt"));

        QCOMPARE(shown, std::optional(message));
        const QStringList lines = log.linesStartingWith(QStringLiteral("[Vexlo.whispercli] "));
        QCOMPARE(lines.size(), 1);
        // The path is escaped because a dot in it would otherwise match any character.
        const QString pattern = logLine.replace(
                QStringLiteral("{tool}"), QRegularExpression::escape(dictation.whisper.path()));
        QVERIFY2(QRegularExpression(pattern).match(lines[0]).hasMatch(), qPrintable(lines[0]));
        // The recording is named by its file name only, and gone.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(PrivateTemporaryFolder::standardPath()), qPrintable(line));
        QVERIFY(EngineDictation::recordings().isEmpty());
        // The program's standard output must not reach the history when the run failed.
        QCOMPARE(dictation.engine->transcriptionStore().entries().size(), historyBefore);

        // Undoes all three faults; nextDictationWorks() then calls install() again with these
        // values.
        dictation.whisper.setStandardError(QByteArray());
        dictation.whisper.setExitCode(0);
        dictation.whisper.setSleepSeconds(0);
        // The error state has to pass first, since the next dictation starts from idle.
        QVERIFY(isIdleAgain(controller));
        QVERIFY(nextDictationWorks(dictation));
    }

    // With the cloud recogniser chosen and its key in a locked keyring, a press is refused with
    // the keyring named; the first press after the unlock records.
    void lockedKeyringIsNamedAndTheUnlockCountsAtOnce()
    {
        // The key is saved while the keyring is still open, and only then is the keyring locked.
        const SecretsStore groq = SecretsStore::groq();
        QVERIFY(awaitTask(groq.save(QStringLiteral("gsk-test"), SecretsStore::apiKeyAccount()))
                        .succeeded());
        TestKeyring::LockedLogin locked;
        QVERIFY(locked.isLocked());
        const auto read = awaitTask(groq.read(SecretsStore::apiKeyAccount()));
        QCOMPARE(read.errorText(), QStringLiteral("locked(app.vexlo.Vexlo.groq)"));

        LogCapture log;
        EngineDictation dictation("nach dem Entsperren\n");
        QVERIFY(dictation.prepare());
        // Changed after prepare(), so a running engine has to notice the new provider and check
        // its key by itself.
        SettingsStore::standard().setValue(QStringLiteral("stt_provider"),
                                           QStringLiteral("groq-whisper"));
        const QString lockedText = read.errorAs<SecretsStoreError>()->userText();
        QCOMPARE(lockedText,
                 QStringLiteral("Schlüsselbund gesperrt: Der Groq-API-Key kann erst "
                                "nach dem Entsperren gelesen werden."));
        GroqSTTReadinessStore &readiness =
                *dictation.engine->speechRuntime().groqSTTReadinessStore();
        // The key check runs in the background, hence the polling. The log line and the label
        // below are settled with it.
        QTRY_COMPARE(readiness.lockedKeyring(), std::optional(lockedText));
        QVERIFY(log.contains(QStringLiteral("[Vexlo.groq] key check: ") + lockedText));
        QCOMPARE(readiness.modelReadiness().label(), lockedText);

        RecordingController &controller = dictation.engine->recordingController();
        // The task is held and not awaited at once, so that the error state is seen before it can
        // pass. It is finished below, before the unlock.
        QCoro::Task<> refused = controller.toggleRecording(std::nullopt);
        QTRY_COMPARE(controller.state(), RecordingState::error(lockedText));
        QVERIFY(EngineDictation::recordings().isEmpty());
        awaitTask(std::move(refused));

        // No wait between the unlock and the press: the press itself has to find the key readable,
        // not rely on the earlier "locked" result.
        QVERIFY(TestKeyring::unlockLogin());
        QVERIFY(awaitTask(controller.toggleRecording(std::nullopt)).succeeded());
        QCOMPARE(controller.state().kind(), RecordingState::Kind::recording);
        QVERIFY(readiness.hasKey());
        QVERIFY(!readiness.lockedKeyring());
        // The cloud is not reached from here: this recording goes to the stand-in instead.
        SettingsStore::standard().setValue(QStringLiteral("stt_provider"),
                                           QStringLiteral("whisper-cli"));
        QVERIFY(TestMicrophone::feedTone(0.5));
        // 4000 frames are a quarter of a second, half of the tone that was fed.
        QTRY_VERIFY_WITH_TIMEOUT(dictation.engine->audioCapture().frameCount() >= 4000, 10000);
        QVERIFY(awaitTask(controller.stopRecording()).succeeded());
        QCOMPARE(controller.lastTranscript(), QStringLiteral("nach dem Entsperren"));
        // The keyring outlives this case, so the test key is taken out again.
        QVERIFY(awaitTask(groq.remove(SecretsStore::apiKeyAccount())).succeeded());
    }
};

QTEST_MAIN(TestFaultRecovery)
#include "TestFaultRecovery.moc"
