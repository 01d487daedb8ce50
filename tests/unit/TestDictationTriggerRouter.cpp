/*
 * Drives a DictationTriggerRouter with trigger and phase events and compares the action names that
 * a RouterActionLog collects with the expected list. The tests share one settings store, which
 * init() empties first, and the router under test reads its modes from there. The routing table is
 * checked with actions that finish at once, then the settings are changed under a living router,
 * and last a release is sent while the start action is still running. handle() returns a coroutine
 * task, so a test either waits for it at once or keeps it to overlap two events.
 */
#include "RouterActionLog.h"

#include "hotkey/DictationTriggerRouter.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Trigger = DictationTriggerRouter::Trigger;
using Phase = DictationTriggerRouter::Phase;

} // namespace

// Both enums travel through QTest data columns, which hold their values as QVariant and need the
// metatype.
Q_DECLARE_METATYPE(DictationTriggerRouter::Trigger)
Q_DECLARE_METATYPE(DictationTriggerRouter::Phase)

class TestDictationTriggerRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void routesEveryEvent_data();
    void routesEveryEvent();
    void readsTheSettingsAtEveryEvent();
    void releaseDuringStartStopsOnceStarted_data();
    void releaseDuringStartStopsOnceStarted();

private:
    void setModes(bool hold, bool commandMode);
    // One directory serves the whole run, so s.json can carry values from one data row to the next
    // until init() removes them. It is declared before the store so that it is destroyed after it.
    QTemporaryDir m_directory;
    std::unique_ptr<SettingsStore> m_store;
};

// Qt Test calls this before each test function and again before each data row.
void TestDictationTriggerRouter::init()
{
    m_store = std::make_unique<SettingsStore>(m_directory.filePath(QStringLiteral("s.json")));
    for (const QString &key : m_store->storedKeys())
        m_store->remove(key);
}

// Writes both settings explicitly, so a row that uses it doesn't depend on what a missing key
// means.
void TestDictationTriggerRouter::setModes(bool hold, bool commandMode)
{
    m_store->setValue(QStringLiteral("hotkey_mode"),
                      hold ? QStringLiteral("hold") : QStringLiteral("toggle"));
    m_store->setValue(QStringLiteral("command_mode_enabled"), commandMode);
}

void TestDictationTriggerRouter::routesEveryEvent_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<bool>("commandMode");
    QTest::addColumn<QString>("expected");

    // Per trigger and phase: the action in toggle mode with command mode off and on, then in hold
    // mode with command mode off and on. "" is no action.
    struct Row
    {
        Trigger trigger;
        const char *triggerName;
        Phase phase;
        // The index is 2 for hold plus 1 for command mode.
        const char *expected[4];
    };
    const Row rows[] = {
            {Trigger::dictate,
             "dictate",
             Phase::press,
             {"toggleRecording", "toggleRecording", "startRecording", "startRecording"}},
            {Trigger::dictate, "dictate", Phase::release, {"", "", "stopRecording", "stopRecording"}},
            {Trigger::command, "command", Phase::press, {"", "startCommand", "", "startCommand"}},
            {Trigger::command, "command", Phase::release, {"", "stopRecording", "", "stopRecording"}},
            {Trigger::humanized,
             "humanized",
             Phase::press,
             {"toggleHumanized", "toggleHumanized", "startHumanized", "startHumanized"}},
            {Trigger::humanized,
             "humanized",
             Phase::release,
             {"", "", "stopRecording", "stopRecording"}},
            {Trigger::translateSelection,
             "translateSelection",
             Phase::press,
             {"translateSelection", "translateSelection", "translateSelection",
              "translateSelection"}},
            {Trigger::translateSelection, "translateSelection", Phase::release, {"", "", "", ""}},
            {Trigger::improveSelection,
             "improveSelection",
             Phase::press,
             {"improveSelection", "improveSelection", "improveSelection", "improveSelection"}},
            {Trigger::improveSelection, "improveSelection", Phase::release, {"", "", "", ""}},
            {Trigger::readSelection,
             "readSelection",
             Phase::press,
             {"readSelection", "readSelection", "readSelection", "readSelection"}},
            {Trigger::readSelection, "readSelection", Phase::release, {"", "", "", ""}},
    };
    // Twelve table rows times four setting combinations give 48 test rows.
    for (const Row &row : rows) {
        for (int column = 0; column < 4; ++column) {
            // Column 2 is hold with command mode off, column 1 is toggle with command mode on. For
            // a dictate press these give startRecording and toggleRecording.
            const bool hold = column >= 2;
            const bool commandMode = column % 2 == 1;
            QTest::addRow("%s %s, %s, command mode %s", row.triggerName,
                          row.phase == Phase::press ? "press" : "release", hold ? "hold" : "toggle",
                          commandMode ? "on" : "off")
                    << row.trigger << row.phase << hold << commandMode
                    << QString::fromLatin1(row.expected[column]);
        }
    }
}

void TestDictationTriggerRouter::routesEveryEvent()
{
    QFETCH(Trigger, trigger);
    QFETCH(Phase, phase);
    QFETCH(bool, hold);
    QFETCH(bool, commandMode);
    QFETCH(QString, expected);

    setModes(hold, commandMode);
    // The log is declared before the router, so it outlives the router that holds its actions.
    RouterActionLog log;
    DictationTriggerRouter router(DictationSettings(*m_store), log.actions());
    QCoro::waitFor(router.handle(trigger, phase));
    // The whole list is compared, so a second, unwanted action fails the row just as a wrong one
    // does.
    QCOMPARE(log.entries, expected.isEmpty() ? QStringList() : QStringList{expected});
}

// A single router lives through all the setting changes here, so modes remembered from its
// construction would fail the comparisons.
void TestDictationTriggerRouter::readsTheSettingsAtEveryEvent()
{
    RouterActionLog log;
    DictationTriggerRouter router(DictationSettings(*m_store), log.actions());

    // Nothing stored: toggle mode, command mode off.
    QCoro::waitFor(router.handle(Trigger::dictate, Phase::press));
    // This press adds nothing because command mode is off, which is why the log still holds one
    // entry.
    QCoro::waitFor(router.handle(Trigger::command, Phase::press));
    QCOMPARE(log.entries, QStringList{QStringLiteral("toggleRecording")});

    // Switching to hold between a press and its release takes effect with the release.
    m_store->setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
    // The press toggled, but the release is judged by the mode that holds now and therefore stops.
    QCoro::waitFor(router.handle(Trigger::dictate, Phase::release));
    // Only exactly "hold" is hold.
    m_store->setValue(QStringLiteral("hotkey_mode"), QStringLiteral("Hold"));
    QCoro::waitFor(router.handle(Trigger::humanized, Phase::press));
    QCOMPARE(log.entries,
             (QStringList{QStringLiteral("toggleRecording"), QStringLiteral("stopRecording"),
                          QStringLiteral("toggleHumanized")}));
}

void TestDictationTriggerRouter::releaseDuringStartStopsOnceStarted_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<bool>("releaseEarly");
    QTest::addColumn<QStringList>("expected");

    // An early release stops twice: once right away, while the start is still running, and once
    // more after the start is done. The first stop alone could come before there is a recording to
    // end.
    const QStringList earlyRelease{"startRecording", "stopRecording", "startRecording done",
                                   "stopRecording"};
    QTest::newRow("dictate, hold, early release")
            << Trigger::dictate << true << true << earlyRelease;
    QTest::newRow("dictate, hold, release after the start")
            << Trigger::dictate << true << false
            << QStringList{"startRecording", "startRecording done", "stopRecording"};
    QTest::newRow("humanized, hold, early release")
            << Trigger::humanized << true << true
            << QStringList{"startHumanized", "stopRecording", "startHumanized done",
                           "stopRecording"};
    // The command trigger works as hold-to-talk even in toggle mode, so its release stops as well.
    QTest::newRow("command in toggle mode, early release")
            << Trigger::command << false << true
            << QStringList{"startCommand", "stopRecording", "startCommand done", "stopRecording"};
    // In toggle mode a release stops nothing, early or not.
    QTest::newRow("dictate, toggle, early release")
            << Trigger::dictate << false << true
            << QStringList{"toggleRecording", "toggleRecording done"};
}

void TestDictationTriggerRouter::releaseDuringStartStopsOnceStarted()
{
    QFETCH(Trigger, trigger);
    QFETCH(bool, hold);
    QFETCH(bool, releaseEarly);
    QFETCH(QStringList, expected);

    // Command mode is on for every row because the command trigger does nothing without it. The
    // routes of dictate and humanized are the same either way.
    setModes(hold, true);
    // Actions named here take time and log a second entry ending in "done" when they finish.
    // toggleHumanized is left out since no row reaches it.
    const QStringList slow{"startRecording", "startCommand", "startHumanized", "toggleRecording"};
    RouterActionLog log(slow);
    DictationTriggerRouter router(DictationSettings(*m_store), log.actions());

    // A QCoro task starts running when it is called, so the action is already under way here
    // although nothing has waited for it.
    QCoro::Task<> press = router.handle(trigger, Phase::press);
    // Waiting first puts the release after the end of the start, while skipping it makes the two
    // overlap.
    if (!releaseEarly)
        QCoro::waitFor(press);
    QCoro::waitFor(router.handle(trigger, Phase::release));
    QCoro::waitFor(press);
    // Keeps the event loop running a little longer, so a stop that arrives late or once too often
    // still lands in the log before the comparison.
    QTest::qWait(50);
    QCOMPARE(log.entries, expected);

    // The next press and release are plain again.
    log.entries.clear();
    // This press is finished before its release. An early release still remembered from the first
    // round would show up as an extra stop.
    QCoro::waitFor(router.handle(trigger, Phase::press));
    QCoro::waitFor(router.handle(trigger, Phase::release));
    // The condition is compared as a number: one stop in hold mode or for the command trigger,
    // none for dictate in toggle mode.
    QCOMPARE(log.entries.count(QStringLiteral("stopRecording")),
             hold || trigger == Trigger::command);
}

// The tests need an event loop for waitFor() and qWait() but no GUI. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDictationTriggerRouter)
#include "TestDictationTriggerRouter.moc"
