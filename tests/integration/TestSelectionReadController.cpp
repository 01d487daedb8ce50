// The read-aloud assistant over the real capture of a test window's selection, the session's
// system voice and ElevenLabs at the wire (a loopback server, the key in the session's keyring).

#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "SinkMonitor.h"
#include "SpeechAudio.h"
#include "TestWindow.h"

#include "core/selection/SelectionCaptureService.h"
#include "core/selection/read/ElevenLabsSpeechProvider.h"
#include "core/selection/read/SelectionReadController.h"
#include "core/selection/read/SelectionSpeechService.h"
#include "core/selection/read/SystemSpeechProvider.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/audio/PulseAudioClipPlayer.h"
#include "platform/speech/QtSpeechSynthesizer.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "storage/SecretsStore.h"
#include "support/Localization.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

using Kind = SelectionReadState::Kind;

namespace {

// The one text of this test's window; a read must leave it exactly like this.
const QString selection = QStringLiteral("Das ist ein Satz, der vorgelesen wird.");

// Expected preview for speech over ElevenLabs, compared as a whole value inside the expected
// states.
SelectionReadPreview elevenLabs()
{
    return {QStringLiteral("ElevenLabs")};
}

// The name is localized like the controller's, so the comparison holds in whatever language the
// session runs.
SelectionReadPreview systemVoice()
{
    return {L(QStringLiteral("read.provider.system"))};
}

} // namespace

// Window, capture and speech services are built once and shared by the tests, while init() makes a
// new controller for each. The tests drive that controller and compare the states it signalled,
// which are collected in m_states, with what the loopback server and the sink monitor saw.
class TestSelectionReadController : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_network;
    LoopbackHttpServer m_server;
    SinkMonitor m_monitor;
    QtSpeechSynthesizer m_synthesizer;
    std::unique_ptr<SystemSpeechProvider> m_system;
    std::unique_ptr<ElevenLabsSpeechProvider> m_elevenLabs;
    std::unique_ptr<SelectionSpeechService> m_speech;
    std::unique_ptr<SelectionCaptureService> m_capture;
    std::unique_ptr<SelectionReadController> m_controller;
    // Handed to the controller through a callback, so a test can still change it after init() has
    // built the controller.
    SelectionSpeechConfiguration m_configuration;
    // False stands for a running dictation, which makes the controller refuse to read.
    bool m_gateOpen = true;
    // The state after each stateChanged signal of the current test, in order.
    QList<SelectionReadState> m_states;
    TestWindow m_window;

    // The order of the states without their voice or message, for tests where the sequence is the
    // point.
    QList<Kind> kinds() const
    {
        QList<Kind> result;
        for (const SelectionReadState &state : m_states)
            result.append(state.kind());
        return result;
    }

    // To be called inside a test, since init() puts the configuration back to its default.
    void useElevenLabs()
    {
        m_configuration.provider = SelectionSpeechProviderID::elevenLabs;
        m_configuration.elevenLabsVoiceID = QStringLiteral("voice");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(AccessibilityBus::isEnabled(), "the test session enables the accessibility bus");
        QVERIFY(m_server.start());
        QVERIFY(m_monitor.start());
        m_system = std::make_unique<SystemSpeechProvider>(m_synthesizer);
        // The factory gives the provider a new clip player per call, and the server's URL sends
        // its requests to the loopback server.
        m_elevenLabs = std::make_unique<ElevenLabsSpeechProvider>(
                m_network, [] { return std::make_unique<PulseAudioClipPlayer>(); },
                ElevenLabsSpeechProvider::keychainKeyProvider(), m_server.url());
        m_speech = std::make_unique<SelectionSpeechService>(*m_system, *m_elevenLabs);
        m_capture = std::make_unique<SelectionCaptureService>(
                TextInjector(std::make_shared<AtspiFocusedInputHost>(
                        std::make_shared<WorkspaceActiveApplication>())));
        // Started once with everything selected, so a test that changed the text or the selection
        // would disturb the ones after it.
        QVERIFY(m_window.start(TestWindow::allSelected(selection)));
    }

    void cleanupTestCase()
    {
        // Leaves no key behind in the session's keyring for whatever runs next.
        awaitTask(SecretsStore::elevenLabs().remove(SecretsStore::apiKeyAccount()));
    }

    void init()
    {
        // Saved before each test because withoutAKeyTheReadFailsAfterItStarted removes it.
        QVERIFY(awaitTask(SecretsStore::elevenLabs().save(QStringLiteral("xi-key"),
                                                          SecretsStore::apiKeyAccount()))
                        .succeeded());
        // The request and connection counts compared below are counts per test.
        m_server.clear();
        m_states.clear();
        m_configuration = SelectionSpeechConfiguration();
        m_gateOpen = true;
        // Both callbacks return the members' values at the moment of the call, not those of this
        // line.
        m_controller = std::make_unique<SelectionReadController>(
                *m_capture, *m_speech, [this] { return m_configuration; },
                [this] { return m_gateOpen; });
        // The signal carries no state here, so the slot asks the controller for it. Connected
        // before any read, so the first change is recorded too.
        connect(m_controller.get(), &SelectionReadController::stateChanged, this,
                [this] { m_states.append(m_controller->state()); });
    }

    void cleanup()
    {
        // The controller goes first, which ends the recording of states. The speech service
        // outlives it and is stopped separately, so speech left running does not reach into the
        // next test's sound measurement.
        m_controller.reset();
        m_speech->stop();
    }

    void theShortcutWhileSpeakingStopsAndTheNextSpeaksAgain_data()
    {
        QTest::addColumn<bool>("viaElevenLabs");

        QTest::newRow("system voice") << false;
        QTest::newRow("ElevenLabs") << true;
    }

    // Three calls of the same method: the first speaks, the second stops that speech, the third
    // captures and speaks again to the end.
    void theShortcutWhileSpeakingStopsAndTheNextSpeaksAgain()
    {
        QFETCH(bool, viaElevenLabs);
        if (viaElevenLabs) {
            useElevenLabs();
            m_server.enqueue(SpeechAudio::tone(1000)); // still on its way when stopped
            // Answers the third call; the second one stops the speech and sends nothing.
            m_server.enqueue(SpeechAudio::tone());
        }
        const SelectionReadPreview voice = viaElevenLabs ? elevenLabs() : systemVoice();

        // The task ends when speech has begun, not when it is over, which is why the state is
        // still speaking here.
        QVERIFY(awaitTask(m_controller->readSelection()).succeeded());
        QCOMPARE(m_controller->state(), SelectionReadState::speaking(voice));
        QCOMPARE(m_controller->preview(), voice);
        QVERIFY(awaitTask(m_controller->readSelection()).succeeded());
        // The second call adds just the stopped state. A second capturing would mean it had read
        // the selection again.
        QCOMPARE(kinds(), (QList<Kind>{Kind::capturing, Kind::speaking, Kind::stopped}));
        QCOMPARE(m_controller->state(), SelectionReadState::stopped(voice));
        // The stopped state still names the voice, but the preview is already empty.
        QCOMPARE(m_controller->preview(), SelectionReadPreview());

        // Forgets the sound of the interrupted read, so the seconds below belong to the third
        // call.
        m_monitor.clear();
        QVERIFY(awaitTask(m_controller->readSelection()).succeeded());
        QCOMPARE(m_controller->state(), SelectionReadState::speaking(voice));
        // A real voice needs its time for the whole sentence, so the wait is longer than the
        // default five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->state(), SelectionReadState::finished(voice), 15000);
        // The finished state alone would not prove that sound reached the sink.
        QVERIFY(m_monitor.audibleSeconds() > 0.3);
        QCOMPARE(m_window.text(), selection);
    }

    void aRunningDictationRefusesWithoutReadingTheSelection()
    {
        m_gateOpen = false;
        // A capture that sent the window a copy shortcut would raise this count.
        const int keyPresses = m_window.state().keyPresses;
        // The refusal is reported as a state; the task itself succeeds.
        QVERIFY(awaitTask(m_controller->readSelection()).succeeded());
        QCOMPARE(m_states,
                 (QList<SelectionReadState>{SelectionReadState::error(
                         Lni(QStringLiteral("read.error.recordingactive")))}));
        QCOMPARE(m_window.state().keyPresses, keyPresses);
    }

    void resetDuringSpeechSilencesItAndNothingFollows()
    {
        QVERIFY(awaitTask(m_controller->readSelection()).succeeded());
        // The controller may say speaking before the synthesizer does. Waiting for the synthesizer
        // makes the reset hit speech that is under way.
        QTRY_VERIFY(m_synthesizer.state() == SpeechSynthesizer::State::speaking);
        m_controller->reset();
        QCOMPARE(m_controller->state(), SelectionReadState::idle());
        // Drops capturing, speaking and idle, so the empty list below means that nothing came
        // after the reset.
        m_states.clear();
        // Lets audio that was already on its way to the sink run out before the second of silence
        // is measured.
        QTest::qWait(150);
        m_monitor.clear();
        QTest::qWait(1000);
        QCOMPARE(m_states, QList<SelectionReadState>());
        QVERIFY2(m_monitor.audibleSeconds() < 0.05,
                 qPrintable(QString::number(m_monitor.audibleSeconds())));
    }

    void stopWithNothingSpokenGoesIdle()
    {
        useElevenLabs();
        m_server.enqueue(SpeechAudio::tone());
        QVERIFY(awaitTask(m_controller->readSelection()).succeeded());
        QTRY_COMPARE(m_controller->state(), SelectionReadState::finished(elevenLabs()));
        // With the speech already finished this leads to idle; stopping running speech leads to
        // stopped instead.
        m_controller->stopSpeaking();
        QCOMPARE(m_controller->state(), SelectionReadState::idle());
    }

    void withoutAKeyTheReadFailsAfterItStarted()
    {
        useElevenLabs();
        QVERIFY(awaitTask(SecretsStore::elevenLabs().remove(SecretsStore::apiKeyAccount()))
                        .succeeded());
        // The capture worked and speaking was announced, so the task succeeds. The lack of a key
        // shows up afterwards, as a third state.
        QVERIFY(awaitTask(m_controller->readSelection()).succeeded());
        QTRY_COMPARE(kinds(), (QList<Kind>{Kind::capturing, Kind::speaking, Kind::error}));
        QCOMPARE(m_controller->state().message(), Lni(QStringLiteral("read.error.elevenlabs.key")));
        // The key is looked up before the network is used, so not even a connection is opened.
        QCOMPARE(m_server.connectionCount(), 0);
    }

    // The panel's close while the selection is read: the trigger that follows starts no second
    // copy, and the captured text is still spoken.
    void aTriggerDuringACaptureIsIgnoredAfterAReset()
    {
        useElevenLabs();
        m_server.enqueue(SpeechAudio::tone());
        // The task runs up to its first wait, so capturing is visible at once while the capture is
        // still open.
        const auto first = startTask(m_controller->readSelection());
        QCOMPARE(m_controller->state(), SelectionReadState::capturing());
        QVERIFY(!first->done);
        m_controller->reset();
        QCOMPARE(m_controller->state(), SelectionReadState::idle());
        // The state is idle at this point, so what turns this call away is the unfinished first
        // run and not the state.
        const auto second = awaitTask(m_controller->readSelection());
        QVERIFY(second.succeeded());
        QCOMPARE(m_controller->state(), SelectionReadState::idle());
        QTRY_VERIFY(first->done);
        // A second capturing in this list would mean that the second trigger had started its own
        // capture.
        QCOMPARE(kinds(), (QList<Kind>{Kind::capturing, Kind::idle, Kind::speaking}));
        QTRY_COMPARE(m_controller->state(), SelectionReadState::finished(elevenLabs()));
        QCOMPARE(m_server.requestCount(), 1);
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Built after the application, because members such as the network access manager need one to
    // exist.
    TestSelectionReadController test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSelectionReadController.moc"
