// The global shortcuts against the session's real X server: key grabs, auto-repeat, lock keys,
// a competing client, keymap changes and persistence across a restart.

#include "LogCapture.h"

#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/SettingsStore.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using AutoRepeat = XcbShortcutGrabber::AutoRepeat;

// Runs a program to its end and returns true only for exit code 0. It blocks for up to 10 s, and
// the test's event loop does not run meanwhile.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started. The exit status is
    // asked before the exit code, which means something only after a normal exit.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

// The keys enter through the X server like those of a keyboard, so they trigger the grabs. A
// keydown stays down until its keyup is sent, also beyond the end of the xdotool process.
bool xdotool(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

// Changes the keymap of the whole session, so a caller has to undo it.
bool xmodmap(const QString &expression)
{
    return run(QStringLiteral("xmodmap"), {QStringLiteral("-e"), expression});
}

// What `xset q` says of one lock key's light ("Caps Lock", "Num Lock").
bool lockIsOn(const QString &lockName)
{
    // A failed xset and a lock name that is not found both read as "off".
    QString output;
    if (!run(QStringLiteral("xset"), {QStringLiteral("q")}, &output))
        return false;
    const QRegularExpression pattern(QRegularExpression::escape(lockName)
                                     + QStringLiteral(":\\s+(on|off)"));
    return pattern.match(output).captured(1) == QLatin1String("on");
}

// Records every key-down and key-up of the library's names as "press NAME" / "release NAME".
class EventLog
{
public:
    // The names are read once, here, so they must be declared in the library beforehand. The
    // callbacks hold this object's address, so it may not move.
    explicit EventLog(GlobalShortcuts &library)
    {
        for (const QString &name : library.names()) {
            library.onKeyDown(name, [this, name] { events << QStringLiteral("press ") + name; });
            library.onKeyUp(name, [this, name] { events << QStringLiteral("release ") + name; });
        }
    }
    QStringList events;
};

// The two entries that one clean use of a shortcut adds to the log.
QStringList pressAndRelease(const QString &name)
{
    return {QStringLiteral("press ") + name, QStringLiteral("release ") + name};
}

// Types the combination and waits until its press and release arrived, plus a little longer so
// that an event too many would show.
bool typeAndWait(const QString &combination, const EventLog &log, qsizetype expectedCount)
{
    // expectedCount is the length of the whole log, not the number of new events. The return value
    // only tells whether xdotool worked; a wait that runs out is left for the caller's comparison,
    // which shows the events that did arrive.
    if (!xdotool({QStringLiteral("keydown"), combination})
        || !xdotool({QStringLiteral("keyup"), combination}))
        return false;
    (void)QTest::qWaitFor([&] { return log.events.size() >= expectedCount; }, 5000);
    QTest::qWait(150);
    return true;
}

// One complete set of settings, grabber and library, like a freshly started program. The members
// are built in the order they are declared: the library takes the settings and the grabber, so it
// has to come after both.
struct Fixture
{
    explicit Fixture(const QString &settingsFile, AutoRepeat autoRepeat = AutoRepeat::detectable)
        : settings(settingsFile), grabber(autoRepeat), library(settings, grabber)
    {
        // Before the log is made, since the log subscribes only to names that exist by then.
        DictationShortcuts::declareAll(library);
        log = std::make_unique<EventLog>(library);
    }
    SettingsStore settings;
    XcbShortcutGrabber grabber;
    GlobalShortcuts library;
    // Made in the constructor's body and not in the initialiser list, because it has to wait for
    // declareAll().
    std::unique_ptr<EventLog> log;
};

} // namespace

// Lets the enum be used as a column of test data.
Q_DECLARE_METATYPE(XcbShortcutGrabber::AutoRepeat)

class TestGlobalShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void onePressAndOneRelease_data();
    void onePressAndOneRelease();
    void conflictLeavesTheOtherShortcutsWorking();
    void reassignClearAndCheckAvailability();
    void followsKeymapChanges();
    void assignmentSurvivesRestart();

private:
    // The same path for every fixture of the run, so a stored assignment would carry over if
    // init() did not delete the file.
    QString settingsFile() const { return m_directory.filePath(QStringLiteral("settings.json")); }
    QTemporaryDir m_directory;
};

// Checks the session once, so that a missing X server or a switched-off auto-repeat is not
// mistaken for a fault in the shortcuts.
void TestGlobalShortcuts::initTestCase()
{
    QVERIFY(m_directory.isValid());
    XcbShortcutGrabber probe;
    QVERIFY2(probe.isConnected(), "needs the X server of scripts/test-session");
    // The rows marked detectable depend on it.
    QVERIFY(probe.hasDetectableAutoRepeat());
    // Without auto-repeat the rows that hold the key would pass without testing anything.
    QVERIFY(run(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")}));
}

void TestGlobalShortcuts::init()
{
    // Each test and each data row starts from the default shortcuts. A file that is not there yet
    // does no harm.
    QFile::remove(settingsFile());
}

// The rows vary how long the key is held, which lock keys are on, which key goes up first, and how
// repeats are recognised.
void TestGlobalShortcuts::onePressAndOneRelease_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QStringList>("locks");
    QTest::addColumn<bool>("modifierUpFirst");
    QTest::addColumn<AutoRepeat>("autoRepeat");

    const QString numLock = QStringLiteral("Num_Lock");
    const QString capsLock = QStringLiteral("Caps_Lock");
    QTest::newRow("short press") << 300 << QStringList() << false << AutoRepeat::detectable;
    // Auto-repeat starts after 660 ms and repeats 25 times a second.
    QTest::newRow("held 1.5 s") << 1500 << QStringList() << false << AutoRepeat::detectable;
    // The same hold as above, but without detectable auto-repeat, so the grabber has to tell a
    // repeat from a real release by the event times.
    QTest::newRow("held 1.5 s, repeat told by event times")
            << 1500 << QStringList() << false << AutoRepeat::fromEventTimes;
    QTest::newRow("NumLock on") << 300 << QStringList{numLock} << false << AutoRepeat::detectable;
    QTest::newRow("CapsLock on") << 300 << QStringList{capsLock} << false << AutoRepeat::detectable;
    // With both locks on the key events carry two extra modifiers, and the grab has to match all
    // the same.
    QTest::newRow("NumLock and CapsLock on, held 1.5 s")
            << 1500 << QStringList{numLock, capsLock} << false << AutoRepeat::detectable;
    QTest::newRow("Alt released before Space")
            << 300 << QStringList() << true << AutoRepeat::detectable;
}

// Holds Alt+Space as the row says and expects one press and one release, whatever the row adds.
void TestGlobalShortcuts::onePressAndOneRelease()
{
    QFETCH(int, holdMs);
    QFETCH(QStringList, locks);
    QFETCH(bool, modifierUpFirst);
    QFETCH(AutoRepeat, autoRepeat);

    Fixture fixture(settingsFile(), autoRepeat);
    // A combination that is already taken would otherwise show up later as a missing press.
    for (const QString &name : fixture.library.names())
        QVERIFY2(!fixture.library.registrationError(name), qPrintable(name));

    const auto toggleLocks = [&locks] {
        for (const QString &lock : locks)
            xdotool({QStringLiteral("key"), lock});
    };
    // The locks go on after the shortcuts were grabbed, so the grabs have to cover lock states
    // that did not hold at the time.
    toggleLocks();
    // Pressing the same keys again puts the locks back, also when a check fails in between. This
    // counts on both being off at the start, which the checks below would reveal.
    const auto restoreLocks = qScopeGuard(toggleLocks);
    if (locks.contains(QStringLiteral("Num_Lock")))
        QVERIFY(lockIsOn(QStringLiteral("Num Lock")));
    if (locks.contains(QStringLiteral("Caps_Lock")))
        QVERIFY(lockIsOn(QStringLiteral("Caps Lock")));

    const QString primary = DictationShortcuts::dictationPrimary;
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("alt+space")}));
    // Keeps the event loop running during the hold, so that repeats can arrive. At 1500 ms there
    // are 840 ms left after the delay, or about 21 repeats at 40 ms each.
    QTest::qWait(holdMs);
    // One press and no release yet, although the server has been repeating the key.
    QCOMPARE(fixture.log->events, QStringList{QStringLiteral("press ") + primary});
    // With Alt already up, the release of Space no longer carries the modifier of the shortcut. It
    // still has to be reported, and only once.
    if (modifierUpFirst) {
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
        QTest::qWait(100);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("space")}));
    } else {
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt+space")}));
    }
    QTRY_COMPARE(fixture.log->events.size(), 2);
    // Leaves time for a surplus event, which the comparison would then show.
    QTest::qWait(200);
    QCOMPARE(fixture.log->events, pressAndRelease(primary));
}

// Takes one combination away, then checks that the error names it, that the other shortcuts work,
// and that it can be won back later.
void TestGlobalShortcuts::conflictLeavesTheOtherShortcutsWorking()
{
    // A second X client, as a window manager would be, holds Alt+Space first.
    auto other = std::make_unique<XcbShortcutGrabber>();
    const KeyboardShortcut altSpace(Qt::Key_Space, Qt::AltModifier);
    QVERIFY(other->grab(altSpace));
    QSignalSpy otherPresses(other.get(), &ShortcutGrabber::pressed);

    // Has to stand before the fixture, because the refusal is logged while the fixture is built.
    LogCapture capture;
    Fixture fixture(settingsFile());
    const QString primary = DictationShortcuts::dictationPrimary;

    const auto error = fixture.library.registrationError(primary);
    QVERIFY(error);
    // The X server gives a key combination to one client at a time, so the second grab is refused.
    QCOMPARE(error->errorCase(), ShortcutError::Case::heldByOtherApplication);
    QCOMPARE(error->developerText(), QStringLiteral("heldByOtherApplication(\"Alt+Space\")"));
    // German is the language of a fresh installation.
    QCOMPARE(error->userText(),
             QStringLiteral("Alt+Space wird bereits von einem anderen Programm verwendet."));
    // One line for the one shortcut that failed; the others leave no trace under this prefix.
    QCOMPARE(capture.linesStartingWith(QStringLiteral("[Vexlo.hotkey]")),
             QStringList{QStringLiteral("[Vexlo.hotkey] Shortcut \"dictationPrimary\" stays "
                                        "inactive: heldByOtherApplication(\"Alt+Space\")")});
    QCOMPARE(fixture.library.shortcut(primary), std::optional(altSpace)); // still assigned

    const QList<std::pair<QString, QString>> others = {
            {DictationShortcuts::dictationCommand, QStringLiteral("ctrl+shift+d")},
            {DictationShortcuts::dictationHumanized, QStringLiteral("alt+shift+space")},
            {DictationShortcuts::translateSelection, QStringLiteral("alt+shift+t")},
            {DictationShortcuts::improveSelection, QStringLiteral("alt+shift+i")},
            {DictationShortcuts::readSelection, QStringLiteral("alt+shift+r")},
    };
    // Grows by two entries for each shortcut, so every comparison also shows that the earlier ones
    // did not fire again.
    QStringList expected;
    for (const auto &[name, combination] : others) {
        QVERIFY2(!fixture.library.registrationError(name), qPrintable(name));
        expected += pressAndRelease(name);
        QVERIFY(typeAndWait(combination, *fixture.log, expected.size()));
        QCOMPARE(fixture.log->events, expected);
    }

    // Alt+Space goes to the client that holds it.
    QVERIFY(typeAndWait(QStringLiteral("alt+space"), *fixture.log, expected.size() + 1));
    // The wait above asked for one event more than may come, so it ran for its full 5 s before
    // this comparison.
    QCOMPARE(fixture.log->events, expected);
    QCOMPARE(otherPresses.size(), 1);

    // Once it is free, the next change of the assignments takes it.
    other.reset();
    // Watches only from here on, so the error from the start is not counted.
    QSignalSpy errorChanges(&fixture.library, &GlobalShortcuts::registrationErrorChanged);
    // The assignment already is the default and does not change. The call serves to make the
    // library try the grab again.
    fixture.library.resetToDefault(primary);
    QVERIFY(!fixture.library.registrationError(primary));
    QCOMPARE(errorChanges.size(), 1);
    expected += pressAndRelease(primary);
    QVERIFY(typeAndWait(QStringLiteral("alt+space"), *fixture.log, expected.size()));
    QCOMPARE(fixture.log->events, expected);
    // Still the one line from the start: taking the combination successfully logs nothing under
    // this prefix.
    QCOMPARE(capture.linesStartingWith(QStringLiteral("[Vexlo.hotkey]")).size(), 1);
}

// Follows one shortcut through reassigning, sharing, clearing and resetting. The event log is
// emptied between the steps, so the expected counts start from 0 again.
void TestGlobalShortcuts::reassignClearAndCheckAvailability()
{
    Fixture fixture(settingsFile());
    GlobalShortcuts &library = fixture.library;
    const QString primary = DictationShortcuts::dictationPrimary;
    const KeyboardShortcut ctrlAltK(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QSignalSpy changes(&library, &GlobalShortcuts::shortcutChanged);

    QVERIFY(library.setShortcut(primary, ctrlAltK));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), primary);
    // Saved at once and in the same readable form that description() returns.
    QCOMPARE(fixture.settings.storedValue(GlobalShortcuts::settingsKey(primary)).toString(),
             QStringLiteral("Ctrl+Alt+K"));
    QCOMPARE(library.description(primary), QStringLiteral("Ctrl+Alt+K"));
    QVERIFY(typeAndWait(QStringLiteral("alt+space"), *fixture.log, 1));
    // The old combination has to be let go when the new one is taken. The wait for one event ran
    // out, as it should.
    QCOMPARE(fixture.log->events, QStringList());
    QVERIFY(typeAndWait(QStringLiteral("ctrl+alt+k"), *fixture.log, 2));
    QCOMPARE(fixture.log->events, pressAndRelease(primary));

    // Another name may take the same combination: one press reaches both.
    fixture.log->events.clear();
    const QString improve = DictationShortcuts::improveSelection;
    QVERIFY(library.setShortcut(improve, ctrlAltK));
    QVERIFY(typeAndWait(QStringLiteral("ctrl+alt+k"), *fixture.log, 4));
    // Both presses come before both releases, and within each pair the order is the same.
    QCOMPARE(fixture.log->events,
             (QStringList{QStringLiteral("press ") + primary, QStringLiteral("press ") + improve,
                          QStringLiteral("release ") + primary,
                          QStringLiteral("release ") + improve}));
    // Otherwise Ctrl+Alt+K would still reach this name and spoil the next step, which expects
    // silence.
    library.resetToDefault(improve);

    // Cleared: no combination at all, also after the default would apply.
    fixture.log->events.clear();
    QVERIFY(library.setShortcut(primary, std::nullopt));
    QVERIFY(!library.shortcut(primary));
    QCOMPARE(library.description(primary), QString());
    QCOMPARE(fixture.settings.storedValue(GlobalShortcuts::settingsKey(primary)).toString(),
             QString());
    // Both the last assignment and the default are tried, as neither may fire any more.
    QVERIFY(typeAndWait(QStringLiteral("ctrl+alt+k"), *fixture.log, 1));
    QVERIFY(typeAndWait(QStringLiteral("alt+space"), *fixture.log, 1));
    QCOMPARE(fixture.log->events, QStringList());

    // Leads back from the cleared state, so clearing a shortcut is not final.
    library.resetToDefault(primary);
    QCOMPARE(library.description(primary), QStringLiteral("Alt+Space"));
    QVERIFY(typeAndWait(QStringLiteral("alt+space"), *fixture.log, 2));
    QCOMPARE(fixture.log->events, pressAndRelease(primary));

    // Availability: our own combinations count as free, another client's do not, and probing
    // leaves a free combination free.
    XcbShortcutGrabber other;
    const KeyboardShortcut superJ(Qt::Key_J, Qt::MetaModifier);
    const KeyboardShortcut superL(Qt::Key_L, Qt::MetaModifier);
    QVERIFY(other.grab(superJ));
    // The library itself holds Alt+Space at this point.
    QVERIFY(library.checkAvailable(KeyboardShortcut(Qt::Key_Space, Qt::AltModifier)));
    const auto taken = library.checkAvailable(superJ);
    QVERIFY(!taken);
    QCOMPARE(taken.error().developerText(), QStringLiteral("heldByOtherApplication(\"Super+J\")"));
    QVERIFY(library.checkAvailable(superL));
    // Would fail if checkAvailable() had kept the grab it tried.
    QVERIFY(other.grab(superL));
}

// Changes the live keymap and expects the grabs to follow without a call to the library.
void TestGlobalShortcuts::followsKeymapChanges()
{
    // Two keycodes without any key symbol, and a key symbol the keyboard does not have.
    QString keymap;
    QVERIFY(run(QStringLiteral("xmodmap"), {QStringLiteral("-pke")}, &keymap));
    // The test needs F35 to be absent at first, or the error below would not occur.
    QVERIFY(!keymap.contains(QStringLiteral(" F35")));
    QList<int> freeKeycodes;
    // Matches the table entries with nothing behind the equals sign; the multiline option makes ^
    // and $ work for each line.
    const QRegularExpression emptyLine(QStringLiteral("^keycode\\s+(\\d+) =\\s*$"),
                                       QRegularExpression::MultilineOption);
    for (auto it = emptyLine.globalMatch(keymap); it.hasNext() && freeKeycodes.size() < 2;)
        freeKeycodes << it.next().captured(1).toInt();
    QCOMPARE(freeKeycodes.size(), 2);
    // Set up before the first change, so an early return also restores the keymap. Being older
    // than the fixture, it runs after the fixture is gone.
    const auto restore = qScopeGuard([&freeKeycodes] {
        for (const int keycode : freeKeycodes)
            xmodmap(QStringLiteral("keycode %1 =").arg(keycode));
    });

    Fixture fixture(settingsFile());
    const QString primary = DictationShortcuts::dictationPrimary;
    const auto status =
            fixture.library.setShortcut(primary, KeyboardShortcut(Qt::Key_F35, Qt::AltModifier));
    // The call reports the failure but keeps the assignment, which is what the next step builds
    // on.
    QVERIFY(!status);
    QCOMPARE(status.error().developerText(), QStringLiteral("keyNotOnKeyboard(\"Alt+F35\")"));

    // The key appears: the shortcut is grabbed without any other change.
    QVERIFY(xmodmap(QStringLiteral("keycode %1 = F35").arg(freeKeycodes.at(0))));
    // The library hears of the new keymap through the event loop, hence the polling.
    QTRY_VERIFY(!fixture.library.registrationError(primary));
    QVERIFY(typeAndWait(QStringLiteral("alt+F35"), *fixture.log, 2));
    QCOMPARE(fixture.log->events, pressAndRelease(primary));

    // The key moves to another keycode: the grab moves along.
    QVERIFY(xmodmap(QStringLiteral("keycode %1 =").arg(freeKeycodes.at(0))));
    // Between these two commands no key carries F35, so the grab has to survive a moment without a
    // keycode.
    QVERIFY(xmodmap(QStringLiteral("keycode %1 = F35").arg(freeKeycodes.at(1))));
    // A fixed wait, because polling would prove nothing: the error may be absent before the change
    // has even been noticed.
    QTest::qWait(300);
    QVERIFY(!fixture.library.registrationError(primary));
    // 4 counts the press and release from the first keycode as well.
    QVERIFY(typeAndWait(QStringLiteral("alt+F35"), *fixture.log, 4));
    QCOMPARE(fixture.log->events, pressAndRelease(primary) + pressAndRelease(primary));
}

// Uses a separate program, as only a new process shows that nothing but the settings file carries
// the assignment over.
void TestGlobalShortcuts::assignmentSurvivesRestart()
{
    const QString program =
            QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-test-shortcuts");
    // The first process stores the assignment and ends; run() returns only after that, so the
    // second cannot start too early.
    QVERIFY(run(program,
                {QStringLiteral("--settings"), settingsFile(), QStringLiteral("--assign"),
                 QStringLiteral("dictationPrimary=Ctrl+Alt+K"), QStringLiteral("--exit")}));

    QProcess second;
    second.start(program, {QStringLiteral("--settings"), settingsFile()});
    // The second process does not end by itself, so it is stopped on every way out, failed checks
    // included.
    const auto stop = qScopeGuard([&second] {
        second.kill();
        second.waitForFinished();
    });
    QString output;
    // Each poll appends what has arrived since the last one, so a line that comes in pieces is
    // still found.
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromLocal8Bit(second.readAllStandardOutput()))
                                     .contains(QStringLiteral("ready\n")),
                             10000);
    QCOMPARE(output, QStringLiteral("ready\n"));

    // The default goes first. If it were still active, its press would stand in the output ahead
    // of the expected one.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+space")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
    QTRY_VERIFY((output += QString::fromLocal8Bit(second.readAllStandardOutput()))
                        .contains(QStringLiteral("release dictationPrimary\n")));
    QTest::qWait(200);
    output += QString::fromLocal8Bit(second.readAllStandardOutput());
    // Compares everything printed since the start, so a single extra event fails the test.
    QCOMPARE(output, QStringLiteral("ready\npress dictationPrimary\nrelease dictationPrimary\n"));
}

QTEST_GUILESS_MAIN(TestGlobalShortcuts)
#include "TestGlobalShortcuts.moc"
