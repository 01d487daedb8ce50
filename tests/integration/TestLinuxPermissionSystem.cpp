// The live permission adapter against the session's sound server and accessibility bus.

#include "LogCapture.h"

#include "permissions/PermissionAcquisition.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/desktop/LinuxPermissionSystem.h"

#include <QCoro/QCoroTask>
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
};

QTEST_GUILESS_MAIN(TestLinuxPermissionSystem)
#include "TestLinuxPermissionSystem.moc"
