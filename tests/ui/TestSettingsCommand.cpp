/*
 * Drives the Ctrl+, settings command through a real dashboard window and counts the section
 * requests it leaves in the router. The command writes to the router, the router's open callback
 * asks the coordinator for the dashboard, and a listener on the router's signal records what is
 * pending. The window has to be active before keys are sent to it, and the counts build on one
 * another from the first trigger to the end.
 */
#include "OnboardingServicesFixture.h"
#include "app/SettingsCommand.h"
#include "app/SettingsRouter.h"
#include "app/windows/WindowCoordinator.h"
#include "models/LaunchSettings.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QmlModule::registerTypes(); }

    void twoPressesGiveTwoRequests()
    {
        QTemporaryDir folder;
        SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
        LaunchSettings launchSettings(store);
        OnboardingServicesFixture onboarding;
        WindowCoordinator coordinator(launchSettings, store, onboarding.services());
        SettingsRouter router;
        // The router knows no window itself; this callback is its way to the dashboard, so it has
        // to be set before the command is triggered.
        router.setOpenWindow([&coordinator] { coordinator.openDashboard(); });
        SettingsCommand command(router);
        QList<SettingsRouter::SectionRequest> requests;
        connect(&router, &SettingsRouter::pendingSectionChanged, this, [&] {
            // An empty pending section is skipped, so the list counts requests and the optional is
            // dereferenced only when it holds one.
            if (router.pendingSection())
                requests.append(*router.pendingSection());
        });

        // From the menu with no window open: the request is left and the dashboard opens.
        command.trigger();
        QCOMPARE(requests.size(), 1);
        QQuickWindow *dashboard = coordinator.dashboardWindow();
        QVERIFY(dashboard);
        QVERIFY(QTest::qWaitForWindowActive(dashboard));

        // Nothing consumes the pending request between the presses, yet each one counts: 1 from
        // the menu plus 2 gives 3.
        QTest::keyClick(dashboard, Qt::Key_Comma, Qt::ControlModifier);
        QTest::keyClick(dashboard, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(requests.size(), 3);
        for (const SettingsRouter::SectionRequest &request : requests)
            QCOMPARE(request.section, SettingsSection::general);
        // The section is the same each time, so only the token tells a repeated request from the
        // one before it.
        QVERIFY(requests[1].token != requests[2].token);
        QVERIFY(requests[0].token != requests[1].token);
        QCOMPARE(coordinator.dashboardWindow(), dashboard);
        QCOMPARE(router.consumeSection(), std::optional(SettingsSection::general));

        // Other keys and a held key do not ask again.
        QTest::keyClick(dashboard, Qt::Key_Period, Qt::ControlModifier);
        QTest::keyClick(dashboard, Qt::Key_Comma);
        QTest::keyClick(dashboard, Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
        // This first press of the held key is a genuine request and takes the count from 3 to 4;
        // the repeat that follows must leave it at 4.
        QTest::sendKeyEvent(QTest::Press, dashboard, Qt::Key_Comma, ',', Qt::ControlModifier);
        // The last argument marks the event as auto-repeat, as the system does for a key held
        // down.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier, QStringLiteral(","),
                         true);
        QCoreApplication::sendEvent(dashboard, &repeat);
        QTest::sendKeyEvent(QTest::Release, dashboard, Qt::Key_Comma, ',', Qt::ControlModifier);
        QCOMPARE(requests.size(), 4);
    }
};

QTEST_MAIN(TestSettingsCommand)
#include "TestSettingsCommand.moc"
