// The recording controller over a real dictation run (see DictationRunFixture for its fakes).

#include "AwaitTask.h"
#include "DictationRunFixture.h"
#include "LogCapture.h"
#include "core/dictation/RecordingController.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// In nanoseconds, so 0.3 s. It applies to failures while finishing a dictation; a refused start is
// shown for the run's own, longer time.
constexpr quint64 shortDelay = 300'000'000; // finish failures show this long in these tests

// The kind's numeric value indexes the table, so the names have to stay in the order of
// RecordingState::Kind, with an entry for each kind. An error also carries its message, as in
// "error(x)", which lets m_states tell errors apart.
QString name(const RecordingState &state)
{
    static const char *const names[] = {"recording",    "error",      "idle",
                                        "transcribing", "processing", "injecting"};
    QString text = QString::fromLatin1(names[int(state.kind())]);
    if (state.kind() == RecordingState::Kind::error)
        text += QStringLiteral("(%1)").arg(state.message());
    return text;
}

} // namespace

class TestRecordingController : public QObject
{
    Q_OBJECT

private:
    // The controller works on the run inside the fixture, so the fixture has to be created first
    // and destroyed last.
    std::unique_ptr<DictationRunFixture> m_fixture;
    std::unique_ptr<RecordingController> m_controller;
    QStringList m_states; // every onStateChange call

    DictationRunFixture &fixture() { return *m_fixture; }
    RecordingController &controller() { return *m_controller; }

    // Starts a recording and waits until the start has finished. A failed check in here leaves
    // only this helper: the failure is recorded, but the calling test goes on.
    void record()
    {
        QVERIFY(awaitTask(controller().startRecording(std::nullopt)).succeeded());
        QCOMPARE(controller().state().kind(), RecordingState::Kind::recording);
    }
    void stop() { QVERIFY(awaitTask(controller().stopRecording()).succeeded()); }

private Q_SLOTS:
    void init()
    {
        // Runs before every test function and every data row, so each starts with fresh fakes. The
        // test object itself lives through all of them, which is why the list of states is cleared
        // by hand.
        m_fixture = std::make_unique<DictationRunFixture>();
        m_controller = std::make_unique<RecordingController>(fixture().run(), shortDelay);
        m_states.clear();
        m_controller->setOnStateChange(
                [this](const RecordingState &state) { m_states.append(name(state)); });
    }

    void cleanup()
    {
        // The controller goes first, as it still refers to the fixture's run.
        m_controller.reset();
        m_fixture.reset();
    }

    void deliveredDictation()
    {
        record();
        // The transcript is only asked for once the recording stops, so it can be scripted while
        // recording. Tests that leave it alone get "hallo welt".
        fixture().pipeline.script.transcript = QStringLiteral("guten Tag");
        stop();
        QCOMPARE(m_states, (QStringList{"recording", "transcribing", "injecting", "idle"}));
        QCOMPARE(controller().lastTranscript(), QStringLiteral("guten Tag"));
        QVERIFY(!controller().hasErrorMessage());
    }

    void cleanupReportsProcessing()
    {
        // With this setting on, a processing state comes between transcribing and injecting; the
        // rest of the sequence is the same as without it.
        fixture().set(QStringLiteral("llm_enabled"), true);
        record();
        stop();
        QCOMPARE(m_states,
                 (QStringList{"recording", "transcribing", "processing", "injecting", "idle"}));
    }

    // A refusal shows for the run's display time, a start request meanwhile is ignored, and a
    // toggle cuts the display short and starts at once; the old display's expiry then leaves the
    // new recording alone.
    void toggleInErrorStartsAtOnce()
    {
        DictationRunFixture &f = fixture();
        f.readiness.notReadyMessage = QStringLiteral("Modell wird geladen");
        // A QCoro task runs at once up to its first suspension. The error state is therefore
        // already set when the call returns, and the task stays suspended for as long as the
        // refusal is shown. It is kept here to be awaited at the end.
        QCoro::Task<> refused = controller().startRecording(std::nullopt);
        QCOMPARE(controller().state(), RecordingState::error(QStringLiteral("Modell wird geladen")));
        QCOMPARE(controller().errorMessage(), QStringLiteral("Modell wird geladen"));

        QVERIFY(awaitTask(controller().startRecording(std::nullopt)).succeeded());
        // Still two questions after the second request, so that request was dropped before the
        // readiness check. The stop that follows leaves the error in place as well.
        QCOMPARE(f.readiness.questions, 2); // the refused start asked before and after preparing
        QVERIFY(awaitTask(controller().stopRecording()).succeeded());
        QCOMPARE(controller().state().kind(), RecordingState::Kind::error);

        f.readiness.notReadyMessage.reset();
        QVERIFY(awaitTask(controller().toggleRecording(DictationStyle::humanized)).succeeded());
        // The complete history: neither the ignored start nor the stop reported a state, and the
        // toggle passed through idle on its way to recording.
        QCOMPARE(m_states, (QStringList{"error(Modell wird geladen)", "idle", "recording"}));
        QCOMPARE(f.run().context().styleOverride, DictationStyle::humanized);
        QVERIFY(!controller().hasErrorMessage());

        // The first task only ends when its display time is over, here more than two seconds, and
        // by then the new recording is running. An expiry that set idle without looking at the
        // current state would end that recording.
        const auto expired = awaitTask(std::move(refused));
        QVERIFY(expired.seconds > 2.0);
        QCOMPARE(controller().state().kind(), RecordingState::Kind::recording);
    }

    void expiredErrorKeepsItsMessage()
    {
        DictationRunFixture &f = fixture();
        record();
        stop();
        QCOMPARE(controller().lastTranscript(), QStringLiteral("hallo welt"));

        // The first dictation left a transcript behind; this one fails when it stops, so there is
        // an older text that could be lost.
        f.pipeline.script.stopFailure = AudioError::noAudioData();
        record();
        const auto failed = awaitTask(controller().stopRecording());
        // Stopping lasts as long as the error is shown. The bound lies 0.05 s below the 0.3 s of
        // shortDelay to leave room for timer inaccuracy.
        QVERIFY(failed.seconds >= 0.25);
        QCOMPARE(controller().state(), RecordingState::idle());
        // The state is idle again, yet the message can still be read. It is cleared by the next
        // start, as the end of this test shows.
        QCOMPARE(controller().errorMessage(), AudioError::noAudioData().userText());
        // Nothing was recognised: the last transcript stays.
        QCOMPARE(controller().lastTranscript(), QStringLiteral("hallo welt"));

        f.pipeline.script.stopFailure.reset();
        record();
        QVERIFY(!controller().hasErrorMessage());
    }

    void failureWithATranscriptShowsIt()
    {
        DictationRunFixture &f = fixture();
        record();
        // The switch happens after the recording began, so it is noticed only at the end, when the
        // text is already recognised. The text isn't lost: it becomes the last transcript and is
        // put on the pasteboard.
        f.activeApp.bringPasswordManagerToFront();
        QCoro::Task<> stopping = controller().stopRecording();
        QCOMPARE(controller().state().kind(), RecordingState::Kind::error);
        QCOMPARE(controller().lastTranscript(), QStringLiteral("hallo welt"));
        QCOMPARE(f.pasteboard, QStringList{QStringLiteral("hallo welt")});
        // Waits for the display to end, so that no suspended task is left when cleanup() destroys
        // the controller.
        awaitTask(std::move(stopping));
    }

    void newDictationOutlivesAnOlderErrorDisplay()
    {
        DictationRunFixture &f = fixture();
        f.pipeline.script.stopFailure = AudioError::noAudioData();
        record();
        // The failed stop is now suspended for its 0.3 s of display. The toggle below starts a new
        // recording within that time, and awaiting the old task afterwards shows that its end
        // doesn't reset the state.
        QCoro::Task<> failing = controller().stopRecording();
        QCOMPARE(controller().state().kind(), RecordingState::Kind::error);

        f.pipeline.script.stopFailure.reset();
        QVERIFY(awaitTask(controller().toggleRecording(std::nullopt)).succeeded());
        awaitTask(std::move(failing));
        QCOMPARE(controller().state().kind(), RecordingState::Kind::recording);
    }

    void toggleWhileBusyIsLogged_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("transcribing") << "transcribing";
        QTest::newRow("processing") << "processing";
        QTest::newRow("injecting") << "injecting";
    }

    void toggleWhileBusyIsLogged()
    {
        QFETCH(QString, step);
        DictationRunFixture &f = fixture();
        // Text cleanup is on for every row, so all three steps occur. The 200 ms delay holds the
        // dictation in the step under test, and the four requests below have to finish within that
        // time.
        f.set(QStringLiteral("llm_enabled"), true);
        if (step == QLatin1String("transcribing"))
            f.pipeline.script.transcribeDelayMs = 200;
        else if (step == QLatin1String("processing"))
            f.pipeline.script.cleanupDelayMs = 200;
        else
            f.pipeline.script.injectDelayMs = 200;
        record();

        QCoro::Task<> stopping = controller().stopRecording();
        QVERIFY(QTest::qWaitFor([&] { return name(controller().state()) == step; }, 2000));
        // Spy, call count and log begin only after the step is reached, so the changes leading up
        // to it don't count.
        QSignalSpy changes(&controller(), &RecordingController::stateChanged);
        const int calls = m_states.size();
        LogCapture log;
        QVERIFY(awaitTask(controller().toggleRecording(std::nullopt)).succeeded());
        QVERIFY(awaitTask(controller().startRecording(std::nullopt)).succeeded());
        QVERIFY(awaitTask(controller().startCommand()).succeeded());
        QVERIFY(awaitTask(controller().stopRecording()).succeeded());

        // Four requests leave a single line: the toggle is logged with the current state, while
        // the start, the command and the stop are dropped silently.
        QCOMPARE(log.lines(),
                 QStringList{QStringLiteral("[Vexlo] Hotkey während Verarbeitung ignoriert (state=")
                             + step + QStringLiteral(").")});
        QCOMPARE(changes.size(), 0);
        QCOMPARE(m_states.size(), calls);
        // Still the one capture from record(): none of the requests began another, and the
        // dictation then finishes as usual.
        QCOMPARE(f.pipeline.captureStarts(), 1);
        awaitTask(std::move(stopping));
        QCOMPARE(controller().state(), RecordingState::idle());
    }

    void stopOutsideARecordingDoesNothing()
    {
        QVERIFY(awaitTask(controller().stopRecording()).succeeded());
        QVERIFY(m_states.isEmpty());
        QVERIFY(fixture().pipeline.journalStartingWith(QStringLiteral("stopCapture")).isEmpty());
    }

    void stateCallbackFollowsEveryAssignment()
    {
        QSignalSpy changes(&controller(), &RecordingController::stateChanged);
        // The two notifications differ. The callback runs for each assignment, four times here,
        // while stateChanged is emitted only when the value differs from the one before, here once
        // for idle to error(x).
        controller().setState(RecordingState::idle());
        controller().setState(RecordingState::idle());
        controller().setState(RecordingState::error(QStringLiteral("x")));
        controller().setState(RecordingState::error(QStringLiteral("x")));
        QCOMPARE(m_states, (QStringList{"idle", "idle", "error(x)", "error(x)"}));
        QCOMPARE(changes.size(), 1);
    }

    void releaseWhileTheStartWaitsStopsOnceStarted()
    {
        DictationRunFixture &f = fixture();
        f.set(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
        // With the permission undecided, the start has to ask and is suspended for 300 ms. The
        // state is still idle meanwhile, so the release arrives before there is a recording to
        // stop.
        f.microphone.status = PermissionStatus::unknown;
        f.microphone.requestDelayMs = 300;

        QCoro::Task<> press = controller().startRecording(std::nullopt);
        QCOMPARE(controller().state(), RecordingState::idle());
        // This call returns without waiting for the start. The release is remembered, and once the
        // permission is given the recording starts and stops at once, giving a full dictation with
        // one stored entry.
        QVERIFY(awaitTask(controller().stopRecording()).succeeded());
        awaitTask(std::move(press));

        QCOMPARE(m_states, (QStringList{"recording", "transcribing", "injecting", "idle"}));
        QCOMPARE(f.pipeline.captureStarts(), 1);
        QVERIFY(!f.pipeline.isCapturing());
        QCOMPARE(f.transcriptionStore.entries().size(), 1);
    }

    void releaseAfterARefusedStartIsForgotten()
    {
        DictationRunFixture &f = fixture();
        f.microphone.status = PermissionStatus::unknown;
        f.microphone.requestDelayMs = 200;
        // The question is answered with no, so the start fails with a release still pending. That
        // release has to be dropped with it, or it would stop the next recording.
        f.microphone.requestAnswer = false;
        QCoro::Task<> press = controller().startRecording(std::nullopt);
        QVERIFY(awaitTask(controller().stopRecording()).succeeded());
        awaitTask(std::move(press));

        f.microphone.status = PermissionStatus::granted;
        record();
        // Gives a leftover stop the time to take effect before the state is checked.
        QTest::qWait(100);
        QCOMPARE(controller().state().kind(), RecordingState::Kind::recording);
    }

    void silenceStopsTheRecording()
    {
        DictationRunFixture &f = fixture();
        record();
        f.pipeline.reportSilence();
        // The stop isn't awaited by anyone here, so the test polls until the whole dictation has
        // gone through to idle.
        QTRY_COMPARE(controller().state(), RecordingState::idle());
        QCOMPARE(f.transcriptionStore.entries().size(), 1);

        // Reported after the user already stopped: nothing happens.
        const int calls = m_states.size();
        f.pipeline.reportSilence();
        QTest::qWait(50);
        QCOMPARE(m_states.size(), calls);
    }
};

QTEST_MAIN(TestRecordingController)
#include "TestRecordingController.moc"
