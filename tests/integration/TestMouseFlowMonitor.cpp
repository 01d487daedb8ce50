// The side-button trigger against the session's X server: XInput2 raw button events sent with
// xdotool, the choice in "mouse_flow_button", the application's own windows, and the router.

#include "RouterActionLog.h"

#include "hotkey/DictationTriggerRouter.h"
#include "hotkey/MouseFlowMonitor.h"
#include "platform/x11/XInputMouseMonitor.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// False also covers xdotool missing or crashing, because QProcess::execute returns a negative
// number then. The call blocks until the tool exits.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Presses and releases one button where the pointer is, then gives the events time to arrive.
bool click(int button)
{
    const QString number = QString::number(button);
    // The mouseup is skipped when the mousedown could not be sent.
    const bool sent = xdotool({QStringLiteral("mousedown"), number})
            && xdotool({QStringLiteral("mouseup"), number});
    // Events reach the monitor through the event loop, which qWait keeps running. Without this
    // pause, a later check that the log is empty could pass before an unwanted event had arrived.
    QTest::qWait(250);
    return sent;
}

// A spot of the root window far from any window.
bool pointToTheDesktop()
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("1850"), QStringLiteral("1030")});
}

} // namespace

class TestMouseFlowMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void buttonsAndTheirNames();
    void followsTheChosenButton();
    void offOrUnknownWatchesNothing_data();
    void offOrUnknownWatchesNothing();
    void ignoresClicksOnOwnWindows();
    void drivesThePrimaryDictation_data();
    void drivesThePrimaryDictation();

private:
    void watch(MouseFlowMonitor &monitor);
    QTemporaryDir m_directory;
    // Replaced before each test function and data row. The monitors are locals of the test
    // functions, so none of them is left when init() swaps the store.
    std::unique_ptr<SettingsStore> m_store;
    // Owned by the test object through its QObject parent and shared by the monitors of all tests.
    // Null until initTestCase() has run.
    XInputMouseMonitor *m_platform = nullptr;
    QStringList m_log;
};

void TestMouseFlowMonitor::initTestCase()
{
    m_platform = new XInputMouseMonitor(this);
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // connection.
    QVERIFY2(m_platform->isConnected(), "needs the X server of scripts/test-session");
}

void TestMouseFlowMonitor::init()
{
    // The file must go before the new store opens the same path, or settings of the previous test
    // would carry over.
    QFile::remove(m_directory.filePath(QStringLiteral("s.json")));
    m_store = std::make_unique<SettingsStore>(m_directory.filePath(QStringLiteral("s.json")));
    m_log.clear();
    QVERIFY(pointToTheDesktop());
}

// Records callbacks as words in m_log, so a test can compare both their number and their order.
// Call it before sending any click.
void TestMouseFlowMonitor::watch(MouseFlowMonitor &monitor)
{
    monitor.setOnPress([this] { m_log << QStringLiteral("press"); });
    monitor.setOnRelease([this] { m_log << QStringLiteral("release"); });
}

void TestMouseFlowMonitor::buttonsAndTheirNames()
{
    using Button = MouseFlowMonitor::Button;
    QStringList rawValues;
    QList<int> numbers;
    for (const Button button : allCases<Button>()) {
        rawValues << rawValue(button);
        numbers << MouseFlowMonitor::platformButtonNumber(button);
    }
    // Lists compare by position, so this also pins the order in which allCases() yields the
    // buttons; "off" maps to 0.
    QCOMPARE(rawValues, (QStringList{"off", "mouse4", "mouse5"}));
    QCOMPARE(numbers, (QList<int>{0, 8, 9}));

    // The names follow the application language.
    const auto names = [] {
        QStringList result;
        for (const Button button : allCases<Button>())
            result << MouseFlowMonitor::displayName(button);
        return result;
    };
    LocalizationManager::shared().setLanguage(AppLanguage::de);
    QCOMPARE(names(), (QStringList{"Aus", "Maustaste 4", "Maustaste 5"}));
    LocalizationManager::shared().setLanguage(AppLanguage::fr);
    QCOMPARE(names(), (QStringList{"Désactivé", "Bouton 4 de la souris", "Bouton 5 de la souris"}));
}

void TestMouseFlowMonitor::followsTheChosenButton()
{
    const QString key = QStringLiteral("mouse_flow_button");
    // Stored before the monitor is built, because isInstalled() is checked right after
    // construction without waiting.
    m_store->setValue(key, QStringLiteral("mouse4"));
    MouseFlowMonitor monitor(DictationSettings(*m_store), *m_platform);
    watch(monitor);
    QVERIFY(monitor.isInstalled());

    // Side button 4 is X11 button 8.
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("8")}));
    // Only the press may be logged while the button is still down, so the trigger cannot be
    // waiting for the full click.
    QTRY_COMPARE(m_log, QStringList{QStringLiteral("press")});
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("8")}));
    QTRY_COMPARE(m_log, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));

    // Left, middle, right, the wheel and the other side button never trigger.
    m_log.clear();
    // In X11 the numbers 4 to 7 are wheel steps, so click(4) scrolls and is not side button 4. The
    // log is compared once, after all eight buttons.
    for (const int button : {1, 2, 3, 4, 5, 6, 7, 9})
        QVERIFY(click(button));
    QCOMPARE(m_log, QStringList());

    // Any other setting's change reinstalls the monitors with the same choice.
    m_store->setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
    // A fixed wait, since isInstalled() was already true before the change and polling for it
    // would succeed at once.
    QTest::qWait(50);
    QVERIFY(monitor.isInstalled());
    QVERIFY(click(8));
    // Exactly one pair is expected. If the earlier monitors had stayed beside the new ones, a
    // single click would log four entries.
    QCOMPARE(m_log, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));

    // Switching to side button 5: only X11 button 9 triggers.
    m_log.clear();
    m_store->setValue(key, QStringLiteral("mouse5"));
    QTest::qWait(50);
    QVERIFY(click(8));
    QCOMPARE(m_log, QStringList());
    QVERIFY(click(9));
    QCOMPARE(m_log, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));

    // Off removes the monitors.
    m_log.clear();
    m_store->setValue(key, QStringLiteral("off"));
    // Here the state does change, from installed to not installed, so polling is enough.
    QTRY_VERIFY(!monitor.isInstalled());
    QVERIFY(click(9));
    QCOMPARE(m_log, QStringList());
}

void TestMouseFlowMonitor::offOrUnknownWatchesNothing_data()
{
    QTest::addColumn<QVariant>("stored");
    // An invalid QVariant stands for "no entry": the test then leaves the key unset.
    QTest::newRow("missing") << QVariant();
    QTest::newRow("off") << QVariant(QStringLiteral("off"));
    QTest::newRow("other text") << QVariant(QStringLiteral("mouse6"));
    // The stored text is matched by case, so this counts as unknown.
    QTest::newRow("other case") << QVariant(QStringLiteral("Mouse4"));
    // A bare number is not read as "mouse4".
    QTest::newRow("not a text") << QVariant(4);
}

void TestMouseFlowMonitor::offOrUnknownWatchesNothing()
{
    QFETCH(QVariant, stored);
    if (stored.isValid())
        m_store->setValue(QStringLiteral("mouse_flow_button"), stored);
    MouseFlowMonitor monitor(DictationSettings(*m_store), *m_platform);
    watch(monitor);
    QVERIFY(!monitor.isInstalled());
    QVERIFY(click(8));
    QVERIFY(click(9));
    QCOMPARE(m_log, QStringList());
}

void TestMouseFlowMonitor::ignoresClicksOnOwnWindows()
{
    m_store->setValue(QStringLiteral("mouse_flow_button"), QStringLiteral("mouse4"));
    MouseFlowMonitor monitor(DictationSettings(*m_store), *m_platform);
    watch(monitor);

    QWindow window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With --window the coordinates count from the window's corner, so 100,100 lies inside the 300
    // by 200 area wherever the window was placed.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                     QString::number(window.winId()), QStringLiteral("100"),
                     QStringLiteral("100")}));
    QVERIFY(click(8));
    QCOMPARE(m_log, QStringList());

    // The same monitor must react once the pointer has left the window, which shows that the
    // earlier silence came from the window and not from a dead monitor.
    QVERIFY(pointToTheDesktop());
    QVERIFY(click(8));
    QCOMPARE(m_log, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));
}

// One full click is sent per row. In toggle mode the press and release together give one action;
// in hold mode each gives its own.
void TestMouseFlowMonitor::drivesThePrimaryDictation_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("toggle") << "toggle" << QStringList{"toggleRecording"};
    QTest::newRow("hold") << "hold" << QStringList{"startRecording", "stopRecording"};
}

void TestMouseFlowMonitor::drivesThePrimaryDictation()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);

    m_store->setValue(QStringLiteral("hotkey_mode"), mode);
    m_store->setValue(QStringLiteral("mouse_flow_button"), QStringLiteral("mouse4"));
    // Declared before the monitor and so destroyed after it, because the router held by the
    // monitor writes into this log.
    RouterActionLog log;
    MouseFlowMonitor monitor(DictationSettings(*m_store), *m_platform);
    // Takes the place of watch(): the presses go to a real router, which reads the mode from the
    // same store.
    monitor.connectTo(
            std::make_shared<DictationTriggerRouter>(DictationSettings(*m_store), log.actions()));
    QVERIFY(click(8));
    QTRY_COMPARE(log.entries, expected);
    QCOMPARE(m_log, QStringList());
}

QTEST_MAIN(TestMouseFlowMonitor)
#include "TestMouseFlowMonitor.moc"
