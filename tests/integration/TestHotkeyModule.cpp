// The shortcut bindings: which names reach which trigger, one task per event, and the whole way
// from a real key press on the session's X server to the router's action.

#include "hotkey/DictationShortcuts.h"
#include "hotkey/DictationTriggerRouter.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/HotkeyModule.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/SettingsStore.h"

#include <QCoroTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Action = DictationTriggerRouter::Action;

// Every action notes its name when it begins and "<name> done" when it ends, 300 ms later.
DictationTriggerRouter::Actions slowActions(QStringList &log)
{
    const auto action = [&log](const QString &name) -> Action {
        return [&log, name]() -> QCoro::Task<> {
            log << name;
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(300);
            co_await timer;
            log << name + QStringLiteral(" done");
        };
    };
    return {
            action(QStringLiteral("startRecording")),
            action(QStringLiteral("toggleRecording")),
            action(QStringLiteral("stopRecording")),
            action(QStringLiteral("startCommand")),
            action(QStringLiteral("startHumanized")),
            action(QStringLiteral("toggleHumanized")),
            action(QStringLiteral("translateSelection")),
            action(QStringLiteral("improveSelection")),
            action(QStringLiteral("readSelection")),
    };
}

// Registrations that keep the handlers by name.
struct Registrations
{
    QStringList keyDownNames;
    QStringList keyUpNames;
    QHash<QString, HotkeyModule::Handler> keyDown;
    QHash<QString, HotkeyModule::Handler> keyUp;

    HotkeyModule::Registration down()
    {
        return [this](const QString &name, HotkeyModule::Handler handler) {
            keyDownNames << name;
            keyDown.insert(name, std::move(handler));
        };
    }
    HotkeyModule::Registration up()
    {
        return [this](const QString &name, HotkeyModule::Handler handler) {
            keyUpNames << name;
            keyUp.insert(name, std::move(handler));
        };
    }
};

} // namespace

class TestHotkeyModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void bindsTheSixNames();
    void everyEventIsATaskOfItsOwn();
    void realKeysReachTheRouter();

private:
    QTemporaryDir m_directory;
    std::unique_ptr<SettingsStore> m_store;
};

void TestHotkeyModule::init()
{
    QFile::remove(m_directory.filePath(QStringLiteral("s.json")));
    m_store = std::make_unique<SettingsStore>(m_directory.filePath(QStringLiteral("s.json")));
}

void TestHotkeyModule::bindsTheSixNames()
{
    m_store->setValue(QStringLiteral("command_mode_enabled"), true);
    QStringList log;
    Registrations registrations;
    {
        auto router = std::make_shared<DictationTriggerRouter>(DictationSettings(*m_store),
                                                               slowActions(log));
        HotkeyModule module(router, registrations.down(), registrations.up());
        // The handlers keep the router alive.
    }
    QCOMPARE(registrations.keyDownNames,
             (QStringList{"dictationPrimary", "dictationCommand", "dictationHumanized",
                          "translateSelection", "improveSelection", "readSelection"}));
    QCOMPARE(registrations.keyUpNames,
             (QStringList{"dictationPrimary", "dictationCommand", "dictationHumanized"}));

    // Toggle mode: each name's key-down reaches its own trigger.
    const QStringList expected{"toggleRecording",    "startCommand",     "toggleHumanized",
                               "translateSelection", "improveSelection", "readSelection"};
    for (qsizetype index = 0; index < expected.size(); ++index) {
        log.clear();
        registrations.keyDown.value(registrations.keyDownNames.at(index))();
        QTRY_COMPARE(log.size(), 2);
        QCOMPARE(log.first(), expected.at(index));
    }
    // Key-ups: the command shortcut stops in any mode, the other two only in hold mode.
    log.clear();
    registrations.keyUp.value(DictationShortcuts::dictationPrimary)();
    registrations.keyUp.value(DictationShortcuts::dictationHumanized)();
    registrations.keyUp.value(DictationShortcuts::dictationCommand)();
    QTRY_COMPARE(log.size(), 2);
    QTest::qWait(100);
    QCOMPARE(log, (QStringList{"stopRecording", "stopRecording done"}));
}

void TestHotkeyModule::everyEventIsATaskOfItsOwn()
{
    m_store->setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
    QStringList log;
    Registrations registrations;
    HotkeyModule module(
            std::make_shared<DictationTriggerRouter>(DictationSettings(*m_store), slowActions(log)),
            registrations.down(), registrations.up());

    // The handler returns at once; the task starts after the event that called it.
    registrations.keyDown.value(DictationShortcuts::dictationPrimary)();
    QCOMPARE(log, QStringList());
    // The key-up runs while the key-down's action is still awaited, and a selection shortcut
    // pressed meanwhile does not wait for either.
    registrations.keyUp.value(DictationShortcuts::dictationPrimary)();
    registrations.keyDown.value(DictationShortcuts::readSelection)();
    QTRY_COMPARE(log.size(), 3);
    QCOMPARE(log, (QStringList{"startRecording", "stopRecording", "readSelection"}));
    // The release came while the start was pending: the router stops once more afterwards.
    QTRY_COMPARE(log.size(), 8);
    QCOMPARE(log.count(QStringLiteral("stopRecording")), 2);
    QCOMPARE(log.lastIndexOf(QStringLiteral("stopRecording")),
             log.indexOf(QStringLiteral("startRecording done")) + 1);
}

void TestHotkeyModule::realKeysReachTheRouter()
{
    m_store->setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
    XcbShortcutGrabber grabber;
    GlobalShortcuts library(*m_store, grabber);
    DictationShortcuts::declareAll(library);
    QStringList log;
    HotkeyModule module(
            std::make_shared<DictationTriggerRouter>(DictationSettings(*m_store), slowActions(log)),
            HotkeyModule::keyDownRegistration(library), HotkeyModule::keyUpRegistration(library));

    const auto xdotool = [](const QStringList &arguments) {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    };
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("alt+space")}));
    QTRY_COMPARE(log, (QStringList{"startRecording", "startRecording done"}));
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt+space")}));
    QTRY_COMPARE(log.size(), 4);
    QCOMPARE(log.mid(2), (QStringList{"stopRecording", "stopRecording done"}));

    // A selection shortcut has no key-up binding.
    log.clear();
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+t")}));
    QTRY_COMPARE(log.size(), 2);
    QTest::qWait(200);
    QCOMPARE(log, (QStringList{"translateSelection", "translateSelection done"}));
}

QTEST_GUILESS_MAIN(TestHotkeyModule)
#include "TestHotkeyModule.moc"
