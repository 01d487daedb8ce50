// The shortcut bindings: which names reach which trigger, one task per event, and the whole way
// from a real key press on the session's X server to the router's action.

#include "RouterActionLog.h"

#include "hotkey/DictationShortcuts.h"
#include "hotkey/DictationTriggerRouter.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/HotkeyModule.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/SettingsStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every action takes 300 ms here.
QStringList slowActionNames()
{
    return {"startRecording",     "toggleRecording",  "stopRecording",
            "startCommand",       "startHumanized",   "toggleHumanized",
            "translateSelection", "improveSelection", "readSelection"};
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
    RouterActionLog log(slowActionNames(), 300);
    Registrations registrations;
    {
        auto router = std::make_shared<DictationTriggerRouter>(DictationSettings(*m_store),
                                                               log.actions());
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
        log.entries.clear();
        registrations.keyDown.value(registrations.keyDownNames.at(index))();
        QTRY_COMPARE(log.entries.size(), 2);
        QCOMPARE(log.entries.first(), expected.at(index));
    }
    // Key-ups: the command shortcut stops in any mode, the other two only in hold mode.
    log.entries.clear();
    registrations.keyUp.value(DictationShortcuts::dictationPrimary)();
    registrations.keyUp.value(DictationShortcuts::dictationHumanized)();
    registrations.keyUp.value(DictationShortcuts::dictationCommand)();
    QTRY_COMPARE(log.entries.size(), 2);
    QTest::qWait(100);
    QCOMPARE(log.entries, (QStringList{"stopRecording", "stopRecording done"}));
}

void TestHotkeyModule::everyEventIsATaskOfItsOwn()
{
    m_store->setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
    RouterActionLog log(slowActionNames(), 300);
    Registrations registrations;
    HotkeyModule module(
            std::make_shared<DictationTriggerRouter>(DictationSettings(*m_store), log.actions()),
            registrations.down(), registrations.up());

    // The handler returns at once; the task starts after the event that called it.
    registrations.keyDown.value(DictationShortcuts::dictationPrimary)();
    QCOMPARE(log.entries, QStringList());
    // The key-up runs while the key-down's action is still awaited, and a selection shortcut
    // pressed meanwhile does not wait for either.
    registrations.keyUp.value(DictationShortcuts::dictationPrimary)();
    registrations.keyDown.value(DictationShortcuts::readSelection)();
    QTRY_COMPARE(log.entries.size(), 3);
    QCOMPARE(log.entries, (QStringList{"startRecording", "stopRecording", "readSelection"}));
    // The release came while the start was pending: the router stops once more afterwards.
    QTRY_COMPARE(log.entries.size(), 8);
    QCOMPARE(log.entries.count(QStringLiteral("stopRecording")), 2);
    QCOMPARE(log.entries.lastIndexOf(QStringLiteral("stopRecording")),
             log.entries.indexOf(QStringLiteral("startRecording done")) + 1);
}

void TestHotkeyModule::realKeysReachTheRouter()
{
    m_store->setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
    XcbShortcutGrabber grabber;
    GlobalShortcuts library(*m_store, grabber);
    DictationShortcuts::declareAll(library);
    RouterActionLog log(slowActionNames(), 300);
    HotkeyModule module(
            std::make_shared<DictationTriggerRouter>(DictationSettings(*m_store), log.actions()),
            HotkeyModule::keyDownRegistration(library), HotkeyModule::keyUpRegistration(library));

    const auto xdotool = [](const QStringList &arguments) {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    };
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("alt+space")}));
    QTRY_COMPARE(log.entries, (QStringList{"startRecording", "startRecording done"}));
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt+space")}));
    QTRY_COMPARE(log.entries.size(), 4);
    QCOMPARE(log.entries.mid(2), (QStringList{"stopRecording", "stopRecording done"}));

    // A selection shortcut has no key-up binding.
    log.entries.clear();
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+t")}));
    QTRY_COMPARE(log.entries.size(), 2);
    QTest::qWait(200);
    QCOMPARE(log.entries, (QStringList{"translateSelection", "translateSelection done"}));
}

QTEST_GUILESS_MAIN(TestHotkeyModule)
#include "TestHotkeyModule.moc"
