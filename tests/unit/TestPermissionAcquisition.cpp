// The permission logic against a system that gives fixed answers.

#include "permissions/PermissionAcquisition.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Makes the enum known to Qt's meta-type system, through which QTest's addColumn and QFETCH store
// a table value and check its type.
Q_DECLARE_METATYPE(PermissionStatus)
Q_DECLARE_METATYPE(PermissionAcquisitionResult)

namespace {

// What the fake system answers and what was asked of it.
struct FakeSystem
{
    PermissionStatus microphone = PermissionStatus::unknown;
    bool microphoneAnswer = false; // the user's answer to the dialog
    // Replaces the status as soon as the request runs. It is separate from the answer so that the
    // two can disagree, for example a user who accepts while the system still reports unknown.
    PermissionStatus microphoneAfterRequest = PermissionStatus::unknown;
    PermissionStatus accessibility = PermissionStatus::denied;
    bool accessibilityAnswer = false;
    PermissionStatus accessibilityAfterRequest = PermissionStatus::denied;

    // Counted inside the fake's own functions, so a test can tell one request from none and from a
    // repeated one.
    int microphoneRequests = 0;
    int accessibilityRequests = 0;
    // Kept in call order; comparing the whole list also catches a pane opened twice or for the
    // other permission.
    QList<PermissionKind> openedPanes;
};

// Each function captures the shared pointer by value, so the fake lives as long as the adapter
// does, while the test keeps its own pointer to set the answers first and read the counters
// afterwards.
PermissionSystemAdapter adapterFor(const std::shared_ptr<FakeSystem> &system)
{
    PermissionSystemAdapter adapter;
    adapter.microphoneStatus = [system] { return system->microphone; };
    // A coroutine lambda keeps its captures in the function object, not in the coroutine's frame,
    // so the adapter must stay alive until the task is done. The body has no co_await and so never
    // waits halfway.
    adapter.requestMicrophone = [system]() -> QCoro::Task<bool> {
        ++system->microphoneRequests;
        // The status changes before the answer is returned, so a caller that reads it again after
        // awaiting sees the state after the dialog.
        system->microphone = system->microphoneAfterRequest;
        co_return system->microphoneAnswer;
    };
    adapter.accessibilityStatus = [system] { return system->accessibility; };
    adapter.requestAccessibility = [system] {
        ++system->accessibilityRequests;
        system->accessibility = system->accessibilityAfterRequest;
        return system->accessibilityAnswer;
    };
    adapter.openSettings = [system](PermissionKind kind) { system->openedPanes.append(kind); };
    return adapter;
}

// One table shape for both permissions: what the system says before and after the user's answer,
// and what the acquisition answers, publishes, asks and opens.
void addColumns()
{
        // Rows are filled in the order of these calls, while QFETCH looks columns up by name.
        // Swapping the two neighbouring bools at the end would still compile and would exchange
        // their meaning in every row.
        QTest::addColumn<PermissionStatus>("status");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<PermissionStatus>("statusAfterAnswer");
        QTest::addColumn<PermissionAcquisitionResult>("result");
        QTest::addColumn<PermissionStatus>("published");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("paneOpened");
}

} // namespace

class TestPermissionAcquisition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acquireMicrophone_data()
    {
        addColumns();

        using S = PermissionStatus;
        using R = PermissionAcquisitionResult;
        QTest::newRow("granted") << S::granted << false << S::granted << R::granted << S::granted
                                 << false << false;
        QTest::newRow("denied earlier: no dialog, pane")
                << S::denied << false << S::denied << R::denied << S::denied << false << true;
        QTest::newRow("restricted") << S::restricted << false << S::restricted << R::restricted
                                    << S::restricted << false << true;
        // A yes outweighs the system's report: the status still reads unknown after the request,
        // yet granted is returned and published.
        QTest::newRow("never asked, accepted")
                << S::unknown << true << S::unknown << R::granted << S::granted << true << false;
        // A no settles an undecided system: unknown becomes denied both in the result and in the
        // published status. Merely reading the system again would leave unknown.
        QTest::newRow("declined, system still undecided")
                << S::unknown << false << S::unknown << R::denied << S::denied << true << true;
        QTest::newRow("declined, system says denied")
                << S::unknown << false << S::denied << R::denied << S::denied << true << true;
        // After a no, a definite report from the system wins over the plain refusal, so the result
        // is restricted and not denied.
        QTest::newRow("declined, system says restricted")
                << S::unknown << false << S::restricted << R::restricted << S::restricted << true
                << true;
    }

    void acquireMicrophone()
    {
        QFETCH(PermissionStatus, status);
        QFETCH(bool, answer);
        QFETCH(PermissionStatus, statusAfterAnswer);
        QFETCH(PermissionAcquisitionResult, result);
        QFETCH(PermissionStatus, published);
        QFETCH(bool, asked);
        QFETCH(bool, paneOpened);

        auto system = std::make_shared<FakeSystem>();
        system->microphone = status;
        system->microphoneAnswer = answer;
        system->microphoneAfterRequest = statusAfterAnswer;
        PermissionAcquisition permissions(adapterFor(system));
        // The status must already match the system before anything is acquired or refreshed.
        QCOMPARE(permissions.microphoneStatus(), status);

        // waitFor blocks until the task has finished and hands back its result, so the checks
        // below see the final state.
        QCOMPARE(QCoro::waitFor(permissions.acquireMicrophone()), result);
        QCOMPARE(permissions.microphoneStatus(), published);
        QCOMPARE(system->microphoneRequests, asked ? 1 : 0);
        QCOMPARE(system->openedPanes,
                 paneOpened ? QList<PermissionKind>{PermissionKind::microphone}
                            : QList<PermissionKind>());
    }

    void acquireAccessibility_data()
    {
        addColumns();

        using S = PermissionStatus;
        using R = PermissionAcquisitionResult;
        QTest::newRow("trusted") << S::granted << false << S::granted << R::granted << S::granted
                                 << false << false;
        // Unlike the microphone, a denied status does not prevent the request: every row here
        // except the granted one asks.
        QTest::newRow("not trusted: prompt and pane")
                << S::denied << false << S::denied << R::denied << S::denied << true << true;
        QTest::newRow("trusted after the prompt")
                << S::denied << true << S::denied << R::granted << S::granted << true << false;
        QTest::newRow("restricted") << S::restricted << false << S::restricted << R::restricted
                                    << S::restricted << true << true;
        // The result is denied but the published status stays unknown, whereas a declined
        // microphone request publishes denied.
        QTest::newRow("undecided counts as denied")
                << S::unknown << false << S::unknown << R::denied << S::unknown << true << true;
    }

    void acquireAccessibility()
    {
        QFETCH(PermissionStatus, status);
        QFETCH(bool, answer);
        QFETCH(PermissionStatus, statusAfterAnswer);
        QFETCH(PermissionAcquisitionResult, result);
        QFETCH(PermissionStatus, published);
        QFETCH(bool, asked);
        QFETCH(bool, paneOpened);

        auto system = std::make_shared<FakeSystem>();
        system->accessibility = status;
        system->accessibilityAnswer = answer;
        system->accessibilityAfterRequest = statusAfterAnswer;
        PermissionAcquisition permissions(adapterFor(system));

        // This call returns its result directly, with no task to wait for.
        QCOMPARE(permissions.acquireAccessibility(), result);
        QCOMPARE(permissions.accessibilityStatus(), published);
        QCOMPARE(system->accessibilityRequests, asked ? 1 : 0);
        QCOMPARE(system->openedPanes,
                 paneOpened ? QList<PermissionKind>{PermissionKind::accessibility}
                            : QList<PermissionKind>());
    }

    void observersHearOnlyRealChanges()
    {
        auto system = std::make_shared<FakeSystem>();
        system->microphone = PermissionStatus::granted;
        system->accessibility = PermissionStatus::denied;
        PermissionAcquisition permissions(adapterFor(system));
        QSignalSpy microphoneChanges(&permissions, &PermissionAcquisition::microphoneStatusChanged);
        QSignalSpy accessibilityChanges(&permissions,
                                        &PermissionAcquisition::accessibilityStatusChanged);

        // Nothing changed since construction, so reading both permissions again must stay silent.
        permissions.refreshAll();
        QCOMPARE(microphoneChanges.count(), 0);
        QCOMPARE(accessibilityChanges.count(), 0);

        system->accessibility = PermissionStatus::granted;
        permissions.refreshAll();
        QCOMPARE(microphoneChanges.count(), 0);
        QCOMPARE(accessibilityChanges.count(), 1);
        QCOMPARE(permissions.accessibilityStatus(), PermissionStatus::granted);

        // Declined while the system stays undecided: one change, to denied, not two.
        system->microphone = PermissionStatus::unknown;
        // Publishes the step from granted to unknown. That signal is cleared next, so the final
        // count covers the acquisition alone.
        permissions.refreshAll();
        microphoneChanges.clear();
        QCOMPARE(QCoro::waitFor(permissions.acquireMicrophone()),
                 PermissionAcquisitionResult::denied);
        QCOMPARE(microphoneChanges.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPermissionAcquisition)
#include "TestPermissionAcquisition.moc"
