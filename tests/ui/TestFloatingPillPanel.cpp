// The recording pill's window on the test session's desktop: where it goes, which clicks it
// lets through, what the "show_idle_pill" setting and the states do to it, and its buttons over
// the real recording controller.
#include "AccessibleControls.h"
#include "AwaitTask.h"
#include "DesktopWindows.h"
#include "DictationRunFixture.h"
#include "LogCapture.h"
#include "QuickItems.h"
#include "RouterActionLog.h"
#include "TestWindow.h"
#include "app/FloatingPillPanel.h"
#include "core/dictation/RecordingController.h"
#include "hotkey/MouseFlowMonitor.h"
#include "platform/icu/IcuLanguageNames.h"
#include "platform/x11/XInputMouseMonitor.h"
#include "support/AppLanguage.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "ui/QmlModule.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// On the session's 1920 × 1080 screen: centred, its bottom edge 75 above the screen's.
const QRect defaultPlace(796, 1005 - 148, 328, 148);
// In the window: the middle of the idle pill, and of the main pill's status between its
// buttons.
const QPoint idlePillCentre(164, 111);
// On screen this is (960, 949) with the pill in its default place; the idle pill's centre is (960,
// 968).
const QPoint mainPillCentre(164, 92);

// Builds the text a probe answers with, so that geometry can be compared as a string: the default
// place gives "geometry 796 857 328 148".
QString geometryLine(const QRect &rect)
{
    return QStringLiteral("geometry %1 %2 %3 %4")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
}

bool xdotool(const QStringList &arguments)
{
    // execute() waits for the tool to end and returns a negative number if it can't be started or
    // crashes, so a missing xdotool gives false as well.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// vexlo-floating-probe --pill, answering one command at a time.
class PillProbe
{
public:
    // Doesn't report a failed start by itself: isReady() stays false when the process didn't start
    // or didn't announce itself in time, and has to be checked before the first command.
    explicit PillProbe(const QString &language = QStringLiteral("en"))
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath()
                                + QStringLiteral("/vexlo-floating-probe"),
                        {QStringLiteral("--pill"), QStringLiteral("--lang"), language});
        m_ready = m_process.waitForStarted() && readLine("READY") == QLatin1String("READY");
    }
    // Asks the probe to quit and kills it after five seconds. Waiting for the end in both cases
    // keeps its pill from lying on the desktop during the next test.
    ~PillProbe()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool isReady() const { return m_ready; }
    qint64 processId() const { return m_process.processId(); }
    // "geometry X Y W H" or "geometry none".
    QString command(const QString &line)
    {
        // write() only queues the bytes; the waiting in readLine() is what also sends them, as no
        // event loop runs here.
        m_process.write(line.toUtf8() + '\n');
        // Skips whatever comes before the geometry line, "event" lines included. An event that
        // matters has to be read before the next command is sent.
        return readLine("geometry");
    }
    // The next line starting with `prefix`.
    QString readLine(const QByteArray &prefix, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Takes the complete lines already buffered before waiting for more, so an answer that
            // arrived with an earlier one isn't held up.
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return QString::fromUtf8(line);
            }
            m_process.waitForReadyRead(100);
        }
        return {};
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

// The tests run the pill in three ways. PillProbe puts it in a process of its own, where windows
// and accessible controls can be told apart by process id. A panel over StandInRecording shows
// whatever state the test assigns, and the test calls show() itself. LivePill joins the panel to
// the real controller, so that a click has its full effect on a dictation.
class TestFloatingPillPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void idlePillLetsClicksThroughAndTheActiveOneTakesThem();
    void buttonsReadAsPushButtons();
    void aSideButtonOverTheIdlePillStillStartsTheFlow();
    void theIdleSettingAndTheStatesDecideWhetherItShows();
    void cancelFinishesARecordingThenHides();
    void cancelWhileProcessingHidesUntilTheNextState();
    void actionInErrorHidesWithoutAToggle();
    void actionWhileTranscribingChangesNothing();
    void actionFromIdleStartsWithoutAStyle();

private:
    // A pill in this process over the real recording controller, whose every state
    // assignment calls show(), as in the application.
    struct LivePill
    {
        // The order of the members matters: the controller uses the fixture's run and the panel
        // uses both, so they are built in that order and the panel is destroyed first.
        explicit LivePill(const LanguageNames &names);
        DictationRunFixture fixture;
        RecordingController controller{fixture.run(), 300'000'000};
        FloatingPillPanel panel;
    };

    static FloatingPillPanel::Options options(const LanguageNames &names);
    bool clickItem(FloatingPillPanel &panel, const QString &objectName);

    DesktopWindows m_desktop;
    // Panels get a pointer to this through their options, so it has to outlive them; as a member
    // of the test object it does.
    IcuLanguageNames m_names;
};

TestFloatingPillPanel::LivePill::LivePill(const LanguageNames &names)
    : panel(RecordingOperations::following(controller), fixture.dictationSettings,
            TestFloatingPillPanel::options(names))
{
    // Captures `this`, so a LivePill has to stay where it was built.
    controller.setOnStateChange([this](const RecordingState &) { panel.show(); });
    // Being idle from the start is no state change, so the first show() has to be made here.
    panel.show();
}

FloatingPillPanel::Options TestFloatingPillPanel::options(const LanguageNames &names)
{
    FloatingPillPanel::Options options;
    options.deviceName = [] { return QStringLiteral("Headset"); };
    options.languageNames = &names;
    return options;
}

// Clicks with the desktop's pointer rather than by a synthetic event, so the window's input region
// takes part in the test. True means only that the click was sent; its effect has to be awaited by
// the caller. The item is looked up in the panel's present window each time, since a state change
// may have replaced that window.
bool TestFloatingPillPanel::clickItem(FloatingPillPanel &panel, const QString &objectName)
{
    QQuickItem *item = QuickItems::find(panel.window(), objectName);
    if (!item || !QTest::qWaitForWindowExposed(panel.window()))
        return false;
    m_desktop.click(item->mapToGlobal(item->boundingRect().center()).toPoint());
    return true;
}

void TestFloatingPillPanel::initTestCase()
{
    QVERIFY(m_desktop.isValid());
    QmlModule::registerTypes();
}

void TestFloatingPillPanel::idlePillLetsClicksThroughAndTheActiveOneTakesThem()
{
    // A field beneath the pill's place, all of its text selected: a click that reaches it
    // takes the selection away.
    TestWindow field;
    QVERIFY(field.start(TestWindow::allSelected(QStringLiteral("Der Satz unter der Pille"))));
    // The process id keeps a window of the same title from another process out of the list.
    const QList<DesktopWindows::Window> fields =
            m_desktop.withTitle(QStringLiteral("Vexlo Test Window"), field.processId());
    QCOMPARE(fields.size(), 1);
    const quint32 fieldWindow = fields.first().id;
    const QPoint idleOnScreen = defaultPlace.topLeft() + idlePillCentre;
    // Puts the field's corner at (750, 928), so that the idle pill's centre lies 210 to the right
    // and 40 below it, over the field's window.
    QVERIFY(xdotool({QStringLiteral("windowmove"), QString::number(fieldWindow),
                     QString::number(idleOnScreen.x() - 210),
                     QString::number(idleOnScreen.y() - 40)}));
    // Moving goes through the window manager and takes time. Only containment is asked for, so a
    // few pixels of frame don't matter.
    QTRY_VERIFY(m_desktop.geometry(fieldWindow).contains(idleOnScreen));
    QTRY_COMPARE(m_desktop.activeWindow(), fieldWindow);

    PillProbe probe;
    QVERIFY(probe.isReady());
    QCOMPARE(probe.command(QStringLiteral("state idle")), geometryLine(defaultPlace));
    // The pill is found among the windows that the window manager doesn't manage, unlike the
    // field, which withTitle() finds.
    const QList<DesktopWindows::Window> pills =
            m_desktop.unmanagedWithTitle(QStringLiteral("Vexlo Pill"), probe.processId());
    QCOMPARE(pills.size(), 1);
    QVERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), probe.processId()).isEmpty());
    const quint32 pill = pills.first().id;

    m_desktop.click(idleOnScreen);
    // The lost selection is the proof that the click went through the pill and arrived in the
    // field.
    QTRY_VERIFY(field.state().selectedText.isEmpty());
    QVERIFY(m_desktop.contains(fieldWindow, m_desktop.windowUnderPointer()));
    QCOMPARE(m_desktop.activeWindow(), fieldWindow);

    // Recording: the same window takes the click, and its background drags it.
    QVERIFY(field.command(QStringLiteral("select 0 3")));
    // With "Der" selected again, a click that still fell through would show as a lost selection.
    QCOMPARE(probe.command(QStringLiteral("state recording")), geometryLine(defaultPlace));
    const QPoint mainOnScreen = defaultPlace.topLeft() + mainPillCentre;
    m_desktop.click(mainOnScreen);
    // Compares with the id found while idle, which shows that the same window has begun to take
    // clicks.
    QTRY_COMPARE(m_desktop.windowUnderPointer(), pill);
    // Time for a stray click to arrive, as its absence can't be polled for.
    QTest::qWait(200);
    QCOMPARE(field.state().selectedText, QStringLiteral("Der"));
    m_desktop.drag(mainOnScreen, mainOnScreen - QPoint(100, 60));
    // The drag moves the pointer by (-100, -60), so the pill goes from (796, 857) to (696, 797).
    const QRect dragged = defaultPlace.translated(-100, -60);
    QCOMPARE(probe.command(QStringLiteral("geometry")), geometryLine(dragged));

    // It keeps its place while the dictation goes on; the field keeps the focus throughout.
    QCOMPARE(probe.command(QStringLiteral("state transcribing")), geometryLine(dragged));
    QCOMPARE(
            m_desktop.unmanagedWithTitle(QStringLiteral("Vexlo Pill"), probe.processId()).first().id,
            pill);
    QCOMPARE(m_desktop.activeWindow(), fieldWindow);
    // The focus may lie on a window inside the field's, so containment is checked here and not
    // equality.
    QVERIFY(m_desktop.contains(fieldWindow, m_desktop.inputFocus()));
    QCOMPARE(field.state().selectedText, QStringLiteral("Der"));
}

void TestFloatingPillPanel::buttonsReadAsPushButtons()
{
    PillProbe probe(QStringLiteral("de"));
    QVERIFY(probe.isReady());
    QCOMPARE(probe.command(QStringLiteral("state recording")), geometryLine(defaultPlace));

    // Sets the language of this process to the probe's, because the names looked up here have to
    // match those the probe shows.
    LocalizationManager::shared().setLanguage(AppLanguage::de);
    const QString cancel = L("pill.cancel");
    const QString action = L("pill.action");
    QCOMPARE(cancel, QStringLiteral("Ausblenden"));
    const AccessibleControls controls(probe.processId());
    std::optional<AccessibleControls::Control> cancelButton;
    QTRY_VERIFY((cancelButton = controls.find(cancel, QStringLiteral("push button"))).has_value());
    // Not polled: once the cancel button is in the accessibility tree, the action button is
    // expected beside it.
    const std::optional<AccessibleControls::Control> actionButton =
            controls.find(action, QStringLiteral("push button"));
    QVERIFY(actionButton);
    QCOMPARE(cancelButton->extents.size(), QSize(24, 24));
    QCOMPARE(actionButton->extents.size(), QSize(30, 30));
    QVERIFY(defaultPlace.contains(cancelButton->extents));
    QVERIFY(defaultPlace.contains(actionButton->extents));
    QVERIFY(cancelButton->extents.right() < actionButton->extents.left());

    // Cancel while recording: the recording is stopped first, then the pill goes.
    QVERIFY(controls.click(cancel));
    // Has to come before the next command(), which would skip the event while looking for its
    // geometry line.
    QCOMPARE(probe.readLine("event"), QStringLiteral("event stop"));
    QCOMPARE(probe.command(QStringLiteral("geometry")), QStringLiteral("geometry none"));
}

// The idle pill lets clicks through, so a press over it is not a press on one of our own
// windows: the side button still drives the dictation. Over the active pill it is ours.
void TestFloatingPillPanel::aSideButtonOverTheIdlePillStillStartsTheFlow()
{
    QTemporaryDir folder;
    SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
    // The setting's "mouse4" is X button 8, the one pressed below, since X11 uses 4 to 7 for
    // scrolling.
    store.setValue(QStringLiteral("mouse_flow_button"), QStringLiteral("mouse4"));
    XInputMouseMonitor mouse;
    QVERIFY(mouse.isConnected());
    RouterActionLog log;
    MouseFlowMonitor flow(DictationSettings(store), mouse);
    // The router's actions only write to the log, so a press can be counted without starting a
    // dictation.
    flow.connectTo(
            std::make_shared<DictationTriggerRouter>(DictationSettings(store), log.actions()));

    auto recording = std::make_shared<StandInRecording>();
    FloatingPillPanel panel(StandInRecording::operations(recording), DictationSettings(store),
                            options(m_names));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.window()));
    // The pointer may only be placed once the server has the window where the coordinates below
    // assume it.
    QTRY_COMPARE(m_desktop.geometry(quint32(panel.window()->winId())), defaultPlace);
    const auto pressSideButton = [] {
        return xdotool({QStringLiteral("mousedown"), QStringLiteral("8")})
                && xdotool({QStringLiteral("mouseup"), QStringLiteral("8")});
    };

    m_desktop.movePointer(defaultPlace.topLeft() + idlePillCentre);
    QVERIFY(pressSideButton());
    // The press over the idle pill counts as one outside our windows and gives exactly one entry.
    QTRY_COMPARE(log.entries, QStringList{QStringLiteral("toggleRecording")});

    recording->state = RecordingState::recording(QDateTime::currentDateTime());
    panel.show();
    m_desktop.movePointer(defaultPlace.topLeft() + mainPillCentre);
    // Waits until the server sends the pointer to the pill. A press before that would still fall
    // through and be logged.
    QTRY_COMPARE(m_desktop.windowUnderPointer(), quint32(panel.window()->winId()));
    QVERIFY(pressSideButton());
    QTest::qWait(300);
    // Still the single entry from the idle press: the one over the active pill added nothing.
    QCOMPARE(log.entries, QStringList{QStringLiteral("toggleRecording")});
}

void TestFloatingPillPanel::theIdleSettingAndTheStatesDecideWhetherItShows()
{
    QTemporaryDir folder;
    SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
    auto recording = std::make_shared<StandInRecording>();
    FloatingPillPanel panel(StandInRecording::operations(recording), DictationSettings(store),
                            options(m_names));
    // Nothing is stored for "show_idle_pill" yet, and the idle pill shows: that is the default.
    panel.show();
    QVERIFY(panel.isShown());
    const auto pillWindows = [this] {
        return m_desktop.unmanagedWithTitle(QStringLiteral("Vexlo Pill"),
                                            QCoreApplication::applicationPid());
    };
    QTRY_COMPARE(pillWindows().size(), 1);
    QCOMPARE(panel.window()->title(), QStringLiteral("Vexlo Pill"));
    QVERIFY(panel.window()->size() == QSize(328, 148));

    // Switched off while idle: gone as soon as the change has been seen.
    store.setValue(QStringLiteral("show_idle_pill"), false);
    // No show() is called after the change; the panel follows the store by itself, a little later,
    // so this is polled.
    QTRY_VERIFY(!panel.isShown());
    QTRY_VERIFY(pillWindows().isEmpty());

    // Any dictation brings it, the same window all the way, until it is idle again.
    recording->state = RecordingState::recording(QDateTime::currentDateTime());
    // The setting is still off here: it hides the pill only while idle.
    panel.show();
    QVERIFY(panel.isShown());
    // Kept to compare addresses: a state that closed and reopened the pill would give another
    // window.
    QQuickView *window = panel.window();
    for (const RecordingState &state :
         {RecordingState::transcribing(), RecordingState::processing(), RecordingState::injecting(),
          RecordingState::error(QStringLiteral("x")),
          RecordingState::recording(QDateTime::currentDateTime())}) {
        recording->state = state;
        panel.show();
        QCOMPARE(panel.window(), window);
    }
    QTRY_COMPARE(pillWindows().size(), 1);
    recording->state = RecordingState::idle();
    panel.show();
    // Unlike the change of the setting, a state is applied within show(), so this is checked
    // without waiting.
    QVERIFY(!panel.isShown());

    // Switched on again: the idle pill, a new window.
    store.setValue(QStringLiteral("show_idle_pill"), true);
    QTRY_VERIFY(panel.isShown());
    QTRY_COMPARE(pillWindows().size(), 1);
}

void TestFloatingPillPanel::cancelFinishesARecordingThenHides()
{
    LivePill live(m_names);
    live.fixture.pipeline.script.transcript = QStringLiteral("guten Tag");
    QVERIFY(awaitTask(live.controller.startRecording(std::nullopt)).succeeded());
    QCOMPARE(live.controller.state().kind(), RecordingState::Kind::recording);
    // Each state's window comes up in its turn; remember when it went for good.
    bool wasDeliveredWhenHidden = false;
    // Listens on the window itself, because isShown() can't tell what had happened by the time it
    // went. If it were destroyed before the transcript arrived, the flag would stay false.
    connect(live.panel.window(), &QObject::destroyed, this, [&] {
        wasDeliveredWhenHidden = live.controller.lastTranscript() == QLatin1String("guten Tag");
    });
    QVERIFY(clickItem(live.panel, QStringLiteral("cancelButton")));
    QTRY_VERIFY(!live.panel.isShown());
    QVERIFY(wasDeliveredWhenHidden);
    QCOMPARE(live.controller.state(), RecordingState::idle());
    // Cancelling a recording doesn't throw it away: the text is inserted, and only once.
    QCOMPARE(live.fixture.pipeline.journalStartingWith(QStringLiteral("inject")),
             QStringList{QStringLiteral("inject guten Tag")});
}

void TestFloatingPillPanel::cancelWhileProcessingHidesUntilTheNextState()
{
    LivePill live(m_names);
    live.fixture.set(QStringLiteral("llm_enabled"), true);
    // The delays hold the controller in processing long enough for the click, and in injecting
    // long enough to be seen by the polling below.
    live.fixture.pipeline.script.cleanupDelayMs = 1500;
    live.fixture.pipeline.script.injectDelayMs = 1000;
    QVERIFY(awaitTask(live.controller.startRecording(std::nullopt)).succeeded());
    QCOMPARE(live.controller.state().kind(), RecordingState::Kind::recording);
    // Started without waiting for the end, since the test has to act while the task is under way.
    const auto stopped = startTask(live.controller.stopRecording());
    QTRY_COMPARE(live.controller.state(), RecordingState::processing());
    // A QPointer turns null when the view model is deleted, which shows later that the old view
    // didn't live on.
    const QPointer<FloatingPillViewModel> processingView = live.panel.viewModel();

    QVERIFY(clickItem(live.panel, QStringLiteral("cancelButton")));
    QTRY_VERIFY(!live.panel.isShown());
    // Only the pill has gone; the dictation goes on in the same state.
    QCOMPARE(live.controller.state(), RecordingState::processing());
    // The next state brings a new window with a new view.
    QTRY_COMPARE_WITH_TIMEOUT(live.controller.state(), RecordingState::injecting(), 5000);
    QVERIFY(live.panel.isShown());
    QTRY_VERIFY(processingView.isNull());
    // The task has to end before `live` is destroyed, since it works on the controller.
    QTRY_VERIFY(stopped->done);
}

void TestFloatingPillPanel::actionInErrorHidesWithoutAToggle()
{
    LivePill live(m_names);
    live.fixture.readiness.notReadyMessage = QStringLiteral("Modell wird geladen");
    const auto refused = startTask(live.controller.startRecording(std::nullopt));
    QTRY_COMPARE(live.controller.state(),
                 RecordingState::error(QStringLiteral("Modell wird geladen")));
    QVERIFY(live.panel.isShown());
    // A click that tried to start again would ask about readiness once more and raise this count.
    const int questions = live.fixture.readiness.questions;

    QVERIFY(clickItem(live.panel, QStringLiteral("actionButton")));
    QTRY_VERIFY(!live.panel.isShown());
    // The state is still the error, so it was the click that hid the pill and not a return to
    // idle.
    QCOMPARE(live.controller.state().kind(), RecordingState::Kind::error);
    QCOMPARE(live.fixture.readiness.questions, questions);
    QTRY_VERIFY_WITH_TIMEOUT(refused->done, 5000);
}

void TestFloatingPillPanel::actionWhileTranscribingChangesNothing()
{
    LivePill live(m_names);
    live.fixture.pipeline.script.transcribeDelayMs = 1500;
    QVERIFY(awaitTask(live.controller.startRecording(std::nullopt)).succeeded());
    const auto stopped = startTask(live.controller.stopRecording());
    QTRY_COMPARE(live.controller.state(), RecordingState::transcribing());
    QQuickView *window = live.panel.window();

    // Created just before the click, so that only lines logged from here on are counted.
    LogCapture log;
    QVERIFY(clickItem(live.panel, QStringLiteral("actionButton")));
    // Shows that the click did reach the controller and was turned down there. Without it, an
    // unchanged state could also mean a click that missed.
    QTRY_COMPARE(
            log.linesStartingWith(QStringLiteral("[Vexlo] Hotkey während Verarbeitung ignoriert"))
                    .size(),
            1);
    QTest::qWait(100);
    QCOMPARE(live.panel.window(), window);
    QCOMPARE(live.controller.state(), RecordingState::transcribing());
    QTRY_VERIFY_WITH_TIMEOUT(stopped->done, 5000);
}

// A start from the pill (its state went back to idle between the click and its task) has no
// style of its own.
void TestFloatingPillPanel::actionFromIdleStartsWithoutAStyle()
{
    LivePill live(m_names);
    // A stored style makes the check below meaningful: it must not end up as the run's override.
    live.fixture.set(QStringLiteral("dictation_style"), QStringLiteral("formal"));
    QVERIFY(live.panel.viewModel());
    // Calls the view model directly, because the idle pill lets a real click through to whatever
    // lies beneath.
    live.panel.viewModel()->performAction();
    QTRY_COMPARE(live.controller.state().kind(), RecordingState::Kind::recording);
    QCOMPARE(live.fixture.run().context().styleOverride, std::nullopt);
    QVERIFY(live.panel.isShown());
}

QTEST_MAIN(TestFloatingPillPanel)
#include "TestFloatingPillPanel.moc"
