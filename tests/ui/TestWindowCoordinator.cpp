/*
 * Opens the application's windows on a real desktop and compares what the coordinator reports with
 * what the window manager shows. Every test starts with an empty settings file and a new
 * coordinator over it; cleanup() destroys the coordinator and waits until its windows are gone.
 * Windows are requested either with openDashboard() or through the launch journey, which picks one
 * from the stored settings and the running version. As activation, geometry and closing take
 * effect with a delay, most checks on them poll.
 */
#include "BuildConfig.h"
#include "DesktopWindows.h"
#include "OnboardingServicesFixture.h"
#include "QuickItems.h"
#include "TestWindow.h"
#include "app/windows/WindowCoordinator.h"
#include "app/windows/WindowFrameAutosave.h"
#include "models/LaunchSettings.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The settings key whose changes whatsNewThroughTheJourney() counts.
const QString lastSeenKey = QStringLiteral("last_seen_version");

} // namespace

class TestWindowCoordinator : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // Members are destroyed from the last to the first, so the coordinator goes before the launch
    // settings, the store and the services it was built from. Keep this order when adding one.
    std::unique_ptr<OnboardingServicesFixture> m_services;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<LaunchSettings> m_launchSettings;
    std::unique_ptr<WindowCoordinator> m_coordinator;
    DesktopWindows m_desktop;
    // What the journey takes for the running version; the release notes are the catalogue's.
    QString m_version;

    WindowCoordinator &restart()
    {
        // Reset first: the assignment alone would build the new coordinator while the old one and
        // its windows still existed.
        m_coordinator.reset();
        // The callback reads m_version at the moment it is called, not when the coordinator is
        // built.
        m_coordinator = std::make_unique<WindowCoordinator>(
                *m_launchSettings, *m_store, m_services->services(), [this] { return m_version; },
                LaunchJourney::defaultRelease());
        return *m_coordinator;
    }

    QList<DesktopWindows::Window> ourWindows()
    {
        // The process id keeps out windows of other applications, including the separate process
        // some tests start.
        return m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid());
    }

    // Until the window manager shows exactly this window of ours, and it has the focus.
    bool isTheOneActiveWindow(QQuickWindow *window)
    {
        // Qt and the window manager may learn of an activation at different moments, so both have
        // to agree within the same poll. A second window of ours fails it as well, which is how
        // the tests catch duplicates. The window must not be null.
        return QTest::qWaitFor([&] {
            const auto windows = ourWindows();
            return windows.size() == 1 && windows[0].id == window->winId()
                    && m_desktop.activeWindow() == window->winId() && window->isActive();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
        // Built once and shared by all tests, unlike the store and the coordinator.
        m_services = std::make_unique<OnboardingServicesFixture>();
    }

    void init()
    {
        static int number = 0;
        // The counter gives each test, and each data row, its own file: settings-1.json,
        // settings-2.json and so on. The old store can be replaced here because cleanup() has
        // already dropped the coordinator that used it.
        m_store = std::make_unique<SettingsStore>(
                m_folder.filePath(QStringLiteral("settings-%1.json").arg(++number)));
        m_launchSettings = std::make_unique<LaunchSettings>(*m_store);
        m_version = QStringLiteral(VEXLO_MARKETING_VERSION);
        restart();
    }

    void cleanup()
    {
        m_coordinator.reset();
        QTRY_VERIFY(ourWindows().isEmpty());
    }

    void dashboardIsReusedAndActivated()
    {
        // A window of another process, needed to take the focus away from the dashboard later on.
        TestWindow other;
        QVERIFY(other.start());
        const auto otherWindows = m_desktop.clients(other.processId());
        QCOMPARE(otherWindows.size(), 1);

        m_coordinator->openDashboard();
        QQuickWindow *dashboard = m_coordinator->dashboardWindow();
        QVERIFY(dashboard);
        QVERIFY(isTheOneActiveWindow(dashboard));
        QCOMPARE(dashboard->title(), QStringLiteral("Vexlo"));
        QCOMPARE(m_desktop.geometry(dashboard->winId()).size(), QSize(880, 620));
        // Centred on the very first opening.
        const QRect available = dashboard->screen()->availableGeometry();
        // The distance is the sum of both offsets: 20 across and 30 down gives 50 and passes, 40
        // and 20 gives 60 and fails.
        const QPoint offset = m_desktop.geometry(dashboard->winId()).center() - available.center();
        QVERIFY2(offset.manhattanLength() < 60,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        // Another application in front; a second request brings the same window back.
        m_desktop.requestActivation(otherWindows[0].id);
        // Without this wait the dashboard might still be in front, and bringing it back would
        // prove nothing.
        QTRY_COMPARE(m_desktop.activeWindow(), otherWindows[0].id);
        // Two requests in a row: the second comes before the first has necessarily taken effect,
        // and still no second window may appear.
        m_coordinator->openDashboard();
        m_coordinator->openDashboard();
        QCOMPARE(m_coordinator->dashboardWindow(), dashboard);
        QVERIFY(isTheOneActiveWindow(dashboard));
    }

    void minimisedDashboardComesBack()
    {
        m_coordinator->openDashboard();
        QQuickWindow *dashboard = m_coordinator->dashboardWindow();
        QVERIFY(isTheOneActiveWindow(dashboard));
        dashboard->showMinimized();
        // The next request has to meet a window that has really lost its place in front.
        QTRY_VERIFY(m_desktop.activeWindow() != dashboard->winId());

        m_coordinator->openDashboard();
        QCOMPARE(m_coordinator->dashboardWindow(), dashboard);
        QVERIFY(isTheOneActiveWindow(dashboard));
        QVERIFY(!(dashboard->windowStates() & Qt::WindowMinimized));
    }

    void dashboardFrameSurvivesCloseAndRestart()
    {
        m_coordinator->openDashboard();
        // Turns null once the window is deleted, so the test can tell a closed window from a
        // hidden one.
        QPointer<QQuickWindow> dashboard = m_coordinator->dashboardWindow();
        QVERIFY(isTheOneActiveWindow(dashboard));
        // Differs from the default size of 880 by 620, so a window that ignored the saved frame
        // would be noticed.
        const QRect chosen(210, 160, 900, 700);
        dashboard->setGeometry(chosen);
        QTRY_COMPARE(m_desktop.geometry(dashboard->winId()), chosen);
        // The frame has to be in the settings before the window is closed; it is stored while the
        // window is still open.
        QTRY_COMPARE(
                WindowFrameAutosave::savedFrame(*m_store, QStringLiteral("VexloDashboardWindow")),
                std::optional<QRect>(chosen));

        // Closed from its title bar: the reference empties, the next request builds a new window.
        m_desktop.requestClose(dashboard->winId());
        QTRY_VERIFY(!dashboard);
        QVERIFY(!m_coordinator->dashboardWindow());
        QTRY_VERIFY(ourWindows().isEmpty());
        m_coordinator->openDashboard();
        QVERIFY(isTheOneActiveWindow(m_coordinator->dashboardWindow()));
        QTRY_COMPARE(m_desktop.geometry(m_coordinator->dashboardWindow()->winId()), chosen);

        // A restart of the application: a new coordinator over the same settings.
        restart().openDashboard();
        QVERIFY(isTheOneActiveWindow(m_coordinator->dashboardWindow()));
        QTRY_COMPARE(m_desktop.geometry(m_coordinator->dashboardWindow()->winId()), chosen);
    }

    void frameOffEveryScreenIsCentred()
    {
        // Stored before the dashboard is requested, since the saved frame is applied on opening.
        // Checked afterwards is that the window lies wholly inside its screen's available area,
        // not its exact position.
        m_store->setValue(WindowFrameAutosave::settingsKey(QStringLiteral("VexloDashboardWindow")),
                          QStringLiteral("9000 9000 840 620"));
        m_coordinator->openDashboard();
        QQuickWindow *dashboard = m_coordinator->dashboardWindow();
        QVERIFY(isTheOneActiveWindow(dashboard));
        QVERIFY(dashboard->screen()->availableGeometry().contains(
                m_desktop.geometry(dashboard->winId())));
    }

    void finishingOnboardingOpensTheDashboard()
    {
        // The settings are still empty, so onboarding does not count as completed and the journey
        // starts with it.
        m_coordinator->launchJourney().presentInitialWindow();
        QQuickWindow *onboarding = m_coordinator->onboardingWindow();
        QVERIFY(onboarding);
        QVERIFY(isTheOneActiveWindow(onboarding));
        QCOMPARE(m_desktop.geometry(onboarding->winId()).size(), QSize(1040, 740));
        QCOMPARE(onboarding->minimumSize(), QSize(920, 660));
        QVERIFY(onboarding->flags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!(onboarding->flags() & Qt::WindowMinimizeButtonHint));
        // Asked again while it is up: the same window.
        m_coordinator->launchJourney().presentInitialWindow();
        QCOMPARE(m_coordinator->onboardingWindow(), onboarding);

        // Welcome has no skip button and no back button to use; the last step has no skip
        // button. The stage's real controller goes: welcome, mic, skip to done.
        const auto shown = [onboarding](const char *name) {
            // A button counts as shown only if all four hold, so one that is merely faded out or
            // disabled is not taken for usable.
            QQuickItem *item = QuickItems::find(onboarding, QString::fromLatin1(name));
            return item && item->isVisible() && item->isEnabled() && item->opacity() > 0;
        };
        // A click lands where the buttons are after the next frame has laid them out.
        const auto clickAfterLayout = [onboarding](const char *name) {
            // The spy exists before the update is requested, so the frame cannot slip by unseen.
            // If no frame comes in time, the click is not made and the result is false.
            QSignalSpy frames(onboarding, &QQuickWindow::frameSwapped);
            onboarding->update();
            return frames.wait() && QuickItems::click(onboarding, QString::fromLatin1(name));
        };
        QVERIFY(!shown("backButton") && !shown("skipButton") && shown("primaryButton"));
        QVERIFY(clickAfterLayout("primaryButton"));
        // Polled because the buttons may change only some time after the click.
        QTRY_VERIFY(shown("skipButton") && shown("backButton"));
        QVERIFY(clickAfterLayout("skipButton"));
        QTRY_VERIFY(!shown("skipButton") && shown("backButton"));
        // Up to the last step nothing at all may be stored; completion and version are written
        // only by the final click.
        QVERIFY(m_store->storedKeys().isEmpty());
        QVERIFY(clickAfterLayout("primaryButton"));
        QTRY_VERIFY(!m_coordinator->onboardingWindow());
        // Read after the window has gone, because finishing closes it and makes the record.
        QVERIFY(m_launchSettings->onboardingCompleted());
        QCOMPARE(m_launchSettings->lastSeenVersion(),
                 std::optional<QString>(QStringLiteral(VEXLO_MARKETING_VERSION)));
        QVERIFY(m_coordinator->dashboardWindow());
        QVERIFY(isTheOneActiveWindow(m_coordinator->dashboardWindow()));
    }

    void closingOnboardingRecordsNothing()
    {
        m_coordinator->launchJourney().presentInitialWindow();
        QPointer<QQuickWindow> onboarding = m_coordinator->onboardingWindow();
        QVERIFY(isTheOneActiveWindow(onboarding));
        // Asks the coordinator for the window on every call, since the test closes one onboarding
        // window and goes on with another.
        const auto counter = [this] {
            QQuickItem *item = QuickItems::find(m_coordinator->onboardingWindow(),
                                                QStringLiteral("counterPosition"));
            return item ? item->property("text").toString() : QString();
        };
        QVERIFY(QuickItems::click(onboarding, QStringLiteral("primaryButton")));
        // Moves off the first step, so that the "01" at the end shows a real new start.
        QTRY_COMPARE(counter(), QStringLiteral("02"));
        m_desktop.requestClose(onboarding->winId());
        QTRY_VERIFY(!onboarding);
        // Gives a late write or a late dashboard time to appear before their absence is checked.
        QTest::qWait(100);
        QVERIFY(m_store->storedKeys().isEmpty());
        QVERIFY(!m_coordinator->dashboardWindow());

        // The application opened again: onboarding once more, from its first step.
        m_coordinator->launchJourney().presentInitialWindow();
        QVERIFY(m_coordinator->onboardingWindow());
        QVERIFY(isTheOneActiveWindow(m_coordinator->onboardingWindow()));
        QCOMPARE(counter(), QStringLiteral("01"));
    }

    void whatsNewThroughTheJourney_data()
    {
        QTest::addColumn<QString>("version");
        // "button" or "close"; "" where no notes show.
        QTest::addColumn<QString>("ending");
        QTest::newRow("dismissed from the view") << "0.1.0"
                                                 << "button";
        QTest::newRow("closed from the title bar") << "0.1.0"
                                                   << "close";
        // The catalogue's release has no notes for this version, so the journey goes straight to
        // the dashboard.
        QTest::newRow("a version without notes") << "0.0.22"
                                                 << "";
    }

    void whatsNewThroughTheJourney()
    {
        QFETCH(QString, version);
        QFETCH(QString, ending);
        m_version = version;
        // init() has already built a coordinator under the default version; this one starts with
        // the row's version.
        restart();
        // Completed onboarding together with an older last seen version is what leads the journey
        // to the release notes. Both are set before the counter is connected, so these writes are
        // not counted.
        m_launchSettings->setOnboardingCompleted(true);
        m_launchSettings->setLastSeenVersion(QStringLiteral("0.0.1"));
        int lastSeenWrites = 0;
        // The comparison adds 1 for the last seen version and 0 for any other key, such as a saved
        // window frame.
        connect(m_store.get(), &SettingsStore::changed, this,
                [&](const QString &key) { lastSeenWrites += key == lastSeenKey; });

        LaunchJourney &journey = m_coordinator->launchJourney();
        journey.presentInitialWindow();
        if (ending.isEmpty()) {
            QVERIFY(!m_coordinator->whatsNewWindow());
            // With nothing to show, the new version is recorded at once rather than at a window's
            // closing.
            QCOMPARE(m_launchSettings->lastSeenVersion(), std::optional<QString>(version));
            QVERIFY(isTheOneActiveWindow(m_coordinator->dashboardWindow()));
            return;
        }

        QPointer<QQuickWindow> whatsNew = m_coordinator->whatsNewWindow();
        QVERIFY(isTheOneActiveWindow(whatsNew));
        // Size, minimum and maximum are equal, so the window cannot be resized.
        QCOMPARE(m_desktop.geometry(whatsNew->winId()).size(), QSize(560, 640));
        QCOMPARE(whatsNew->minimumSize(), QSize(560, 640));
        QCOMPARE(whatsNew->maximumSize(), QSize(560, 640));
        QVERIFY(!(whatsNew->flags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(QuickItems::findAll(whatsNew, QStringLiteral("whatsNewRow")).size(), 3);
        const QString eyebrow = QuickItems::find(whatsNew, QStringLiteral("whatsNewEyebrow"))
                                        ->property("text")
                                        .toString();
        QVERIFY2(eyebrow.endsWith(QStringLiteral(" 0.1.0")), qPrintable(eyebrow));
        // Asked again while it is up: brought forward, no second close observer.
        journey.presentInitialWindow();
        QCOMPARE(m_coordinator->whatsNewWindow(), whatsNew.data());
        // Showing the notes, even twice, records nothing; the version counts as seen only when the
        // window closes.
        QCOMPARE(lastSeenWrites, 0);

        if (ending == QLatin1String("button"))
            QVERIFY(QuickItems::click(whatsNew, QStringLiteral("dismissButton")));
        else
            m_desktop.requestClose(whatsNew->winId());
        QTRY_VERIFY(!whatsNew);
        QTRY_COMPARE(m_launchSettings->lastSeenVersion(),
                     std::optional<QString>(QStringLiteral("0.1.0")));
        // Leaves time for a second write, which a second observer of the same window could cause.
        QTest::qWait(100);
        QCOMPARE(lastSeenWrites, 1);
        QVERIFY(!m_coordinator->whatsNewWindow());
        // Both endings record the version, but only the button leads on to the dashboard; closing
        // from the title bar leaves no window open.
        if (ending == QLatin1String("button")) {
            QVERIFY(m_coordinator->dashboardWindow());
            QVERIFY(isTheOneActiveWindow(m_coordinator->dashboardWindow()));
        } else {
            QVERIFY(!m_coordinator->dashboardWindow());
            QVERIFY(ourWindows().isEmpty());
        }
    }
};

QTEST_MAIN(TestWindowCoordinator)
#include "TestWindowCoordinator.moc"
