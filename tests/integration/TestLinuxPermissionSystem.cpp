// The live permission adapter against the session's sound server and accessibility bus.

#include "LogCapture.h"

#include "permissions/PermissionAcquisition.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/desktop/LinuxPermissionSystem.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

class TestLinuxPermissionSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { AccessibilityBus::setEnabled(true); }

    void microphoneFromTheSoundServer()
    {
        const PermissionSystemAdapter system = LinuxPermissionSystem::adapter();
        QCOMPARE(system.microphoneStatus(), PermissionStatus::granted);
        QVERIFY(QCoro::waitFor(system.requestMicrophone()));
    }

    // The status is the launcher's last answer; each read asks again without waiting, and the
    // model hears of a changed answer by itself.
    void accessibilityFollowsTheBus()
    {
        const PermissionSystemAdapter system = LinuxPermissionSystem::adapter();
        QTRY_COMPARE(system.accessibilityStatus(), PermissionStatus::granted);
        QVERIFY(AccessibilityBus::setEnabled(false));
        QTRY_COMPARE(system.accessibilityStatus(), PermissionStatus::denied);

        PermissionAcquisition watching(system);
        QVERIFY(AccessibilityBus::setEnabled(true));
        watching.refreshAll();
        QTRY_COMPARE(watching.accessibilityStatus(), PermissionStatus::granted);
        QVERIFY(AccessibilityBus::setEnabled(false));
        watching.refreshAll();
        QTRY_COMPARE(watching.accessibilityStatus(), PermissionStatus::denied);

        // Asking switches the bus on once and says so; nothing is opened when that worked.
        qputenv("XDG_CURRENT_DESKTOP", "openbox");
        LogCapture log;
        PermissionAcquisition permissions(system);
        QCOMPARE(permissions.accessibilityStatus(), PermissionStatus::denied);
        QCOMPARE(permissions.acquireAccessibility(), PermissionAcquisitionResult::granted);
        QCOMPARE(permissions.accessibilityStatus(), PermissionStatus::granted);
        QVERIFY(AccessibilityBus::isEnabled());
        QCOMPARE(
                log.lines(),
                QStringList{QStringLiteral("[Vexlo.accessibility] Accessibility was off and is now "
                                           "on; applications started before now become reachable "
                                           "after a restart")});
    }

    // Checked before every insertion, the state comes from the launcher's change signal: a switch
    // made by another client is seen without asking the launcher again.
    void accessibilityIsFollowedWithoutAsking()
    {
        AccessibilityBus::watch();
        QVERIFY(AccessibilityBus::isEnabled());

        QProcess monitor;
        monitor.start(QStringLiteral("dbus-monitor"),
                      {QStringLiteral("--session"),
                       QStringLiteral("type='method_call',destination='org.a11y.Bus'")});
        QVERIFY(monitor.waitForStarted());
        // The monitor's own name arrives first; from then on it sees every call.
        QByteArray seen;
        QTRY_VERIFY((seen += monitor.readAllStandardOutput()).contains("NameAcquired"));

        QCOMPARE(QProcess::execute(QStringLiteral("dbus-send"),
                                   {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                    QStringLiteral("--dest=org.a11y.Bus"),
                                    QStringLiteral("/org/a11y/bus"),
                                    QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                                    QStringLiteral("string:org.a11y.Status"),
                                    QStringLiteral("string:IsEnabled"),
                                    QStringLiteral("variant:boolean:false")}),
                 0);
        QTRY_VERIFY(!AccessibilityBus::isEnabled());
        for (int check = 0; check < 20; ++check)
            QVERIFY(!AccessibilityBus::isEnabled());

        QVERIFY(AccessibilityBus::setEnabled(true));
        QVERIFY(AccessibilityBus::isEnabled());
        QTest::qWait(200);
        monitor.terminate();
        QVERIFY(monitor.waitForFinished());
        seen += monitor.readAllStandardOutput();
        // Our only call to the launcher is the switch back on.
        const QByteArray ours =
                "sender=" + QDBusConnection::sessionBus().baseService().toUtf8() + ' ';
        QStringList calls;
        for (const QByteArray &line : seen.split('\n')) {
            if (line.startsWith("method call") && line.contains(ours))
                calls << QString::fromUtf8(line.mid(line.indexOf("member=")));
        }
        QCOMPARE(calls, QStringList{QStringLiteral("member=Set")});
    }
};

QTEST_GUILESS_MAIN(TestLinuxPermissionSystem)
#include "TestLinuxPermissionSystem.moc"
