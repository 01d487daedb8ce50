// The menu-bar popover's view model: its rows over still sources, its settings over a real
// store, and its record action over the real recording controller and dictation run.

#include "AwaitTask.h"
#include "DictationRunFixture.h"
#include "StillMenuBarSources.h"
#include "app/MenuBarViewModel.h"
#include "core/dictation/RecordingController.h"
#include "core/stt/ParakeetModelStore.h"
#include "models/ModelReadinessProviding.h"
#include "support/Localization.h"

#include <memory>
#include <thread>
#include <QSignalSpy>
#include <QTest>

// Test data columns and QFETCH carry their values by metatype. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace below.
Q_DECLARE_METATYPE(PermissionStatus)

namespace {

// Answers ready on every call, so the Parakeet row stays hidden and the test over the real
// controller depends on the recording states alone.
class ReadyModel : public ModelReadinessProviding
{
public:
    ModelReadiness modelReadiness() const override
    {
        return ParakeetModelStore::readinessFor(ModelReadinessStatus::ready());
    }
};

} // namespace

class TestMenuBarViewModel : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can build a new one for each run; settings() may be used only
    // between init() and cleanup().
    std::unique_ptr<DictationRunFixture> m_fixture; // its home and settings for every test
    // The sources handed to a model refer back to this object: a test sets its fields before
    // stillModel() or calls refresh() afterwards, and reads the counters here.
    StillMenuBarSources m_still;

    SettingsStore &settings() { return m_fixture->settings; }
    std::unique_ptr<MenuBarViewModel> stillModel()
    {
        return std::make_unique<MenuBarViewModel>(m_still.sources(), settings());
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. A new fixture
    // drops the settings written by the row before, and the assignment puts the still values and
    // click counters back to their defaults.
    void init()
    {
        m_fixture = std::make_unique<DictationRunFixture>();
        m_still = StillMenuBarSources();
    }
    void cleanup() { m_fixture.reset(); }

    // The first three rows hold the state at idle and vary the permission; the others hold the
    // permission at granted and vary the state. Never having been asked counts as not allowed, and
    // a missing permission changes only whether the button is enabled, not its label.
    void recordButtonNeedsTheMicrophoneAndNoBusyState_data()
    {
        QTest::addColumn<RecordingState>("state");
        QTest::addColumn<PermissionStatus>("microphone");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("buttonKey");
        const RecordingState recording = RecordingState::recording(QDateTime::currentDateTime());
        QTest::newRow("idle, never asked") << RecordingState::idle() << PermissionStatus::unknown
                                           << false << "menubar.record.start";
        QTest::newRow("idle, denied") << RecordingState::idle() << PermissionStatus::denied << false
                                      << "menubar.record.start";
        QTest::newRow("idle, restricted") << RecordingState::idle() << PermissionStatus::restricted
                                          << false << "menubar.record.start";
        QTest::newRow("idle") << RecordingState::idle() << PermissionStatus::granted << true
                              << "menubar.record.start";
        QTest::newRow("recording")
                << recording << PermissionStatus::granted << true << "menubar.record.stop";
        QTest::newRow("error") << RecordingState::error(QStringLiteral("x"))
                               << PermissionStatus::granted << true << "menubar.record.retry";
        QTest::newRow("transcribing") << RecordingState::transcribing() << PermissionStatus::granted
                                      << false << "menubar.status.transcribing";
        QTest::newRow("processing") << RecordingState::processing() << PermissionStatus::granted
                                    << false << "menubar.status.processing";
        QTest::newRow("injecting") << RecordingState::injecting() << PermissionStatus::granted
                                   << false << "menubar.status.injecting";
    }

    void recordButtonNeedsTheMicrophoneAndNoBusyState()
    {
        QFETCH(RecordingState, state);
        QFETCH(PermissionStatus, microphone);
        QFETCH(bool, enabled);
        QFETCH(QString, buttonKey);
        // The model is built on the default still values and the row's values are set afterwards,
        // so refresh() has a difference to find and to signal.
        const auto model = stillModel();
        QSignalSpy enabledChanges(model.get(), &MenuBarViewModel::recordEnabledChanged);
        m_still.state = state;
        m_still.microphone = microphone;
        model->refresh();
        QCOMPARE(model->isRecordEnabled(), enabled);
        // The counts rest on the model starting out enabled. "idle, denied" goes from true to
        // false and signals once; "transcribing" does the same; "recording" stays true and must
        // signal nothing.
        QCOMPARE(enabledChanges.size(), enabled ? 0 : 1);
        QCOMPARE(model->recordButtonLabelKey(), buttonKey);
        QCOMPARE(model->showsMicrophoneRow(), microphone != PermissionStatus::granted);

        // A click while disabled starts nothing.
        model->toggleRecording();
        // Lets the event loop run before counting, so that a toggle arriving late would still be
        // seen. Without the wait a zero could be read too early.
        QTest::qWait(20);
        QCOMPARE(m_still.toggles, enabled ? 1 : 0);
    }

    // Label and spinner follow the status alone and are filled even where the row is hidden, which
    // is why the other recognisers still expect the downloading text and a spinner.
    void parakeetRowFollowsProviderAndReadiness_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<ModelReadinessStatus>("status");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("spinner");
        const ModelReadinessStatus downloading =
                ModelReadinessStatus::downloading(0.5, QStringLiteral("Modelldateien: 2 von 4"));
        for (const char *other : {"whisperkit", "whisper-cli", "groq-whisper"})
            QTest::newRow(other) << other << downloading << false << "Modelldateien: 2 von 4"
                                 << true;
        // A stored provider that is none of the known names is treated like Parakeet, so its row
        // shows while the model is not ready.
        QTest::newRow("unknown value, downloading")
                << "foo" << downloading << true << "Modelldateien: 2 von 4" << true;
        // The failure's own message is not part of the label; the general localized text is
        // expected instead.
        QTest::newRow("failed") << "parakeet" << ModelReadinessStatus::failed("kaputt") << true
                                << L("parakeet.status.failed") << false;
        QTest::newRow("not downloaded") << "parakeet" << ModelReadinessStatus::notDownloaded()
                                        << true << L("parakeet.status.notloaded") << false;
        QTest::newRow("loading") << "parakeet" << ModelReadinessStatus::loading() << true
                                 << L("parakeet.status.loading") << true;
        QTest::newRow("ready") << "parakeet" << ModelReadinessStatus::ready() << false
                               << L("parakeet.status.ready") << false;
    }

    void parakeetRowFollowsProviderAndReadiness()
    {
        QFETCH(QString, provider);
        QFETCH(ModelReadinessStatus, status);
        QFETCH(bool, shown);
        // Stored before the model exists, so the first checks cover its initial reading; the
        // change further down covers its following of the store.
        settings().setValue(QStringLiteral("stt_provider"), provider);
        m_still.parakeet = status;
        const auto model = stillModel();
        QCOMPARE(model->showsParakeetRow(), shown);
        QTEST(model->parakeetLabel(), "label");
        QTEST(model->isParakeetWorking(), "spinner");

        // A ready model hides the row whatever the provider is, so changing the provider would
        // bring no signal to wait for.
        if (status.kind() == ModelReadinessStatus::Kind::ready)
            return;
        // Choosing another recogniser elsewhere takes the row away, Parakeet brings it back.
        QSignalSpy rowChanges(model.get(), &MenuBarViewModel::parakeetRowChanged);
        // The new value is picked to flip the row: a shown one moves to whisper-cli and
        // disappears, a hidden one, such as groq-whisper while downloading, moves to parakeet and
        // appears.
        settings().setValue(QStringLiteral("stt_provider"),
                            shown ? QStringLiteral("whisper-cli") : QStringLiteral("parakeet"));
        QTRY_COMPARE(rowChanges.size(), 1);
        QCOMPARE(model->showsParakeetRow(), !shown);
    }

    void languageIsWrittenAndFollowed()
    {
        const auto model = stillModel();
        QCOMPARE(model->language(), QStringLiteral("de")); // nothing stored
        model->setLanguage(QStringLiteral("en"));
        QCOMPARE(settings().storedValue(QStringLiteral("language")), QVariant("en"));

        // Written elsewhere, from another thread: the model follows on the main thread.
        QSignalSpy changes(model.get(), &MenuBarViewModel::languageChanged);
        // The join has to come before the thread object goes out of scope, since destroying a
        // joinable std::thread ends the program. It also means the write is finished before the
        // signal is awaited.
        std::thread writer(
                [this] { settings().setValue(QStringLiteral("language"), QStringLiteral("fr")); });
        writer.join();
        // Spins the event loop while it waits, which a change coming from another thread needs in
        // order to reach the model.
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(model->language(), QStringLiteral("fr")); // neither segment matches
        // Gives the model time to write something back. A language it has no segment for must stay
        // in the store as it is and not be replaced by "de" or "en".
        QTest::qWait(20);
        QCOMPARE(settings().storedValue(QStringLiteral("language")), QVariant("fr"));
    }

    // The style is read and kept independently of the cleanup switch: "casual" is reported while
    // the switch is off, and "code" is still stored after it has been turned off again.
    void styleRowListsEveryStyleWhileTheCleanupIsOn()
    {
        settings().setValue(QStringLiteral("dictation_style"), QStringLiteral("casual"));
        const auto model = stillModel();
        QCOMPARE(MenuBarViewModel::styles(),
                 (QStringList{"none", "formal", "casual", "code", "humanized"}));
        QVERIFY(!model->isLLMEnabled());
        QCOMPARE(model->dictationStyle(), QStringLiteral("casual"));

        QSignalSpy llm(model.get(), &MenuBarViewModel::llmEnabledChanged);
        settings().setValue(QStringLiteral("llm_enabled"), true);
        QTRY_COMPARE(llm.size(), 1);
        QVERIFY(model->isLLMEnabled());
        model->setDictationStyle(QStringLiteral("code"));
        QCOMPARE(settings().storedValue(QStringLiteral("dictation_style")), QVariant("code"));

        settings().setValue(QStringLiteral("llm_enabled"), false);
        // The spy is not cleared in between, so two is the total of switching on and switching
        // off.
        QTRY_COMPARE(llm.size(), 2);
        QVERIFY(!model->isLLMEnabled());
        QCOMPARE(settings().storedValue(QStringLiteral("dictation_style")), QVariant("code"));
    }

    // The build goes in brackets only when it differs from the version: 1.2.3 with 45 gives both,
    // 1.2.3 with 1.2.3 gives the version once.
    void versionLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("line");
        QTest::newRow("with build") << "1.2.3"
                                    << "45"
                                    << "Vexlo 1.2.3 (45)";
        QTest::newRow("build equals version") << "1.2.3"
                                              << "1.2.3"
                                              << "Vexlo 1.2.3";
    }

    void versionLine()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QTEST(MenuBarViewModel::versionLine({version, build}), "line");
    }

    void microphoneRowAsksForThePermission()
    {
        m_still.microphone = PermissionStatus::unknown;
        const auto model = stillModel();
        model->requestMicrophone();
        model->requestMicrophone(); // each click its own request
        QTRY_COMPARE(m_still.microphoneRequests, 2);
    }

    // The record action over the real controller and run.
    void clickStartsOneRunWithoutAStyle()
    {
        DictationRunFixture &f = *m_fixture;
        RecordingController controller(f.run(), 300'000'000);
        ReadyModel parakeet;
        // The controller and the readiness source are declared before the model, so they are
        // destroyed after it and outlive what it follows.
        const auto model =
                MenuBarViewModel::following(controller, f.permissions, parakeet, f.settings);
        QVERIFY(model->isRecordEnabled());
        QVERIFY(!model->showsParakeetRow());

        model->toggleRecording();
        // The click returns before the recording has begun, so the state is polled. The checks
        // after it rely on capture being under way.
        QTRY_VERIFY(model->isRecording());
        QCOMPARE(model->statusSymbol(), QStringLiteral("stop.circle.fill"));
        QCOMPARE(f.pipeline.captureStarts(), 1);
        QVERIFY(!f.run().context().styleOverride);

        // The script is set before stopping. The delay of 300 ms keeps the run in its busy state
        // long enough for the checks below, including their wait of 50 ms.
        f.pipeline.script.transcribeDelayMs = 300;
        f.pipeline.script.transcript = QStringLiteral("guten Tag");
        // The task is held while the busy state is examined and awaited only afterwards; awaiting
        // it here would skip straight to idle.
        QCoro::Task<> stopping = controller.stopRecording();
        QTRY_VERIFY(model->isBusy());
        QVERIFY(!model->isRecordEnabled());
        model->toggleRecording(); // the disabled button: nothing happens
        QTest::qWait(50);
        // Still one: the click during transcription neither started a second capture nor left one
        // waiting.
        QCOMPARE(f.pipeline.captureStarts(), 1);
        awaitTask(std::move(stopping));
        QCOMPARE(model->state(), RecordingState::idle());
        QVERIFY(model->isRecordEnabled());
        QCOMPARE(model->lastTranscript(), QStringLiteral("guten Tag"));
    }
};

QTEST_GUILESS_MAIN(TestMenuBarViewModel)
#include "TestMenuBarViewModel.moc"
