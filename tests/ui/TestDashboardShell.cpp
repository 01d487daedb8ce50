// The dashboard window as the coordinator opens it: switching pages, the settings overlay and
// its openers and closers, and the requests that reach it through the router.
#include "DesktopWindows.h"
#include "OnboardingServicesFixture.h"
#include "QuickItems.h"
#include "app/LiveRecordingPill.h"
#include "app/SettingsRouter.h"
#include "app/windows/WindowCoordinator.h"
#include "models/DashboardSection.h"
#include "models/LaunchSettings.h"
#include "storage/TranscriptionStore.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// Builds the window coordinator as the application would, with a settings router that can ask it
// to open the dashboard, and acts on the window through clicks, keys, callbacks, router requests
// and a screen-reader press from another process. Results are read from properties of the root
// item, of the settings panel and of the loaded page. Services, history and recording pill are
// created once and shared by the tests; store, launch settings, coordinator and router are made
// anew in init(). No window exists until a test calls openDashboard() or sends a request, and the
// helpers that read the shell need one.
class TestDashboardShell : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    std::unique_ptr<OnboardingServicesFixture> m_services;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<LaunchSettings> m_launchSettings;
    std::unique_ptr<TranscriptionStore> m_history;
    std::unique_ptr<LiveRecordingPill> m_pill;
    std::unique_ptr<SettingsRouter> m_router;
    // Declared after the services, the stores and the router, so it is destroyed before the
    // objects it was given by reference or pointer.
    std::unique_ptr<WindowCoordinator> m_coordinator;
    DesktopWindows m_desktop;

    QQuickWindow *window() const { return m_coordinator->dashboardWindow(); }
    QQuickItem *shell() const
    {
        auto *view = qobject_cast<QQuickView *>(window());
        return view ? view->rootObject() : nullptr;
    }
    QQuickItem *item(const QString &objectName) const
    {
        return QuickItems::find(window(), objectName);
    }
    // Uses the shell without a null check, so a test has to make sure of the window first.
    bool overlayShown() const { return shell()->property("settingsPresented").toBool(); }
    // The shell's own record of the section, which can be read after the overlay has closed.
    // panelSection() asks the panel instead, and comparing both shows whether they agree.
    QString section() const { return shell()->property("settingsSelection").toString(); }
    // The section the panel itself shows.
    QString panelSection() const
    {
        QQuickItem *panel = item(QStringLiteral("settingsPanel"));
        return panel ? panel->property("section").toString() : QString();
    }
    // The page currently in the loader. Choosing another section replaces it, so a test that
    // follows a page across a change keeps it in a QPointer.
    QQuickItem *page() const
    {
        QQuickItem *loader = item(QStringLiteral("dashboardPage"));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    // All sidebar items share one object name, so the label tells them apart. Null means that no
    // item carries this section's label.
    QQuickItem *navItem(DashboardSection section) const
    {
        const QString label = ::label(section);
        for (QQuickItem *candidate : QuickItems::findAll(window(), QStringLiteral("navItem"))) {
            if (candidate->property("text").toString() == label)
                return candidate;
        }
        return nullptr;
    }
    // Returns a list and not the first hit, so two highlighted items, or none, fail the
    // comparison.
    QStringList selectedNavItems() const
    {
        QStringList labels;
        for (QQuickItem *candidate : QuickItems::findAll(window(), QStringLiteral("navItem"))) {
            if (candidate->property("selected").toBool())
                labels.append(candidate->property("text").toString());
        }
        return labels;
    }

    // Shown and focused, so keys reach it.
    bool openDashboard()
    {
        m_coordinator->openDashboard();
        return window() && QTest::qWaitFor([this] { return window()->isActive(); });
    }

    void clickAt(const QPoint &point) { QTest::mouseClick(window(), Qt::LeftButton, {}, point); }

    // A screen reader's press, from another process while this one answers over AT-SPI.
    QString press(const QString &name)
    {
        QProcess process;
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-atspi-action"),
                      {QStringLiteral("--pid"), QString::number(QCoreApplication::applicationPid()),
                       QStringLiteral("--name"), name});
        QDeadlineTimer deadline(20000);
        // waitForFinished() would block the thread that has to answer the tool, and both would
        // wait until the deadline. After 20 seconds the loop gives up, the result is whatever was
        // printed so far, and the QProcess destructor ends the tool.
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(20);
        QCoreApplication::processEvents();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The types have to be registered before the first window loads its QML.
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
        m_services = std::make_unique<OnboardingServicesFixture>();
        m_history = std::make_unique<TranscriptionStore>(
                QList<TranscriptionEntry>{}, [] { return QDateTime::currentDateTime(); });
        // Follows the controller owned by the services, so it can be created only after them.
        m_pill = LiveRecordingPill::following(*m_services->recordingController);
    }

    void init()
    {
        static int number = 0;
        // The counter gives each test and each data row its own file, settings-1.json,
        // settings-2.json and so on, so no stored choice reaches the next one.
        m_store = std::make_unique<SettingsStore>(
                m_folder.filePath(QStringLiteral("settings-%1.json").arg(++number)));
        m_launchSettings = std::make_unique<LaunchSettings>(*m_store);
        m_coordinator = std::make_unique<WindowCoordinator>(*m_launchSettings, *m_store,
                                                            m_services->services());
        m_router = std::make_unique<SettingsRouter>();
        // What the container installs.
        m_router->setOpenWindow([this] { m_coordinator->openDashboard(); });
        const auto object = [](const char *name, QObject *value) {
            return QQmlContext::PropertyPair{QString::fromLatin1(name), QVariant::fromValue(value)};
        };
        // The objects are handed over as raw pointers under the names the QML uses, so they must
        // live as long as the window does.
        m_coordinator->setViewEnvironment({object("settingsRouter", m_router.get()),
                                           object("transcriptionStore", m_history.get()),
                                           object("recordingPill", m_pill.get())});
    }

    void cleanup()
    {
        // The window goes before the router it refers to. The wait below then lets the desktop
        // drop the old window, so the next test can't mistake it for its own.
        m_coordinator.reset();
        m_router.reset();
        QTRY_VERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid())
                            .isEmpty());
    }

    // Each request carries a new token, so the same section asked for twice opens twice.
    void sameRequestTwiceOpensTwice()
    {
        m_router->requestSection(SettingsSection::general);
        QTRY_VERIFY(window() && window()->isActive());
        QVERIFY(overlayShown());
        QCOMPARE(panelSection(), QStringLiteral("general"));
        // The window has to take the request off the router; one left pending would open the
        // overlay again at the next opening.
        QCOMPARE(m_router->pendingSection(), std::nullopt);

        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!overlayShown());
        // The item may stay visible after the flag has changed, so it is awaited separately and
        // the second request meets a fully closed overlay.
        QTRY_VERIFY(!item(QStringLiteral("settingsOverlay"))->isVisible());

        m_router->requestSection(SettingsSection::general);
        QTRY_VERIFY(overlayShown());
        QCOMPARE(panelSection(), QStringLiteral("general"));
    }

    void requestWithoutWindowShowsOnceOnTheFirstOpening()
    {
        // With no function to call, the router can't open a window, and the request stays pending
        // until the dashboard is opened by other means.
        m_router->setOpenWindow({});
        m_router->requestSection(SettingsSection::account);
        QVERIFY(!window());

        QVERIFY(openDashboard());
        QVERIFY(overlayShown());
        QCOMPARE(panelSection(), QStringLiteral("account"));

        QPointer<QQuickWindow> first = window();
        // Closed through the desktop, as a user would do it. The QPointer turns null once the
        // window is destroyed, so the next opening has to build a new one.
        m_desktop.requestClose(first->winId());
        QTRY_VERIFY(!first);
        QVERIFY(openDashboard());
        // An absence can't be polled for, so the overlay gets a moment in which it could wrongly
        // appear.
        QTest::qWait(100);
        QVERIFY(!overlayShown());
    }

    // The profile row opens the account section, the gear general; closing keeps the section.
    void openersChooseTheirSection()
    {
        QVERIFY(openDashboard());
        QVERIFY(QuickItems::click(window(), QStringLiteral("profileRow")));
        QTRY_VERIFY(overlayShown());
        QCOMPARE(panelSection(), QStringLiteral("account"));

        clickAt(QPoint(10, 10)); // the dark area around the panel
        QTRY_VERIFY(!overlayShown());
        QCOMPARE(section(), QStringLiteral("account"));

        QVERIFY(QuickItems::click(window(), QStringLiteral("toolbarSettings")));
        // The last section was account, so general shows that the gear sets its own section and
        // does not resume the previous one.
        QTRY_VERIFY(overlayShown());
        QCOMPARE(panelSection(), QStringLiteral("general"));

        // The panel's own choice is the shell's too, and stays after closing.
        QVERIFY(QuickItems::click(window(), QStringLiteral("settingsSection_account")));
        QCOMPARE(section(), QStringLiteral("account"));
        QVERIFY(QuickItems::click(window(), QStringLiteral("settingsClose")));
        QTRY_VERIFY(!overlayShown());
        QCOMPARE(section(), QStringLiteral("account"));
        // A request while the panel shows another section moves it.
        m_router->requestSection(SettingsSection::account);
        // The overlay is open on account before the next request arrives, so that one has to
        // change a panel already on screen.
        QTRY_VERIFY(overlayShown());
        m_router->requestSection(SettingsSection::general);
        QTRY_COMPARE(panelSection(), QStringLiteral("general"));
    }

    // While the overlay shows, sidebar and page take no click, no hover and no screen-reader
    // press; a click beside the panel and Escape close it.
    void overlayTakesTheInput()
    {
        QVERIFY(openDashboard());
        QQuickItem *profileRow = item(QStringLiteral("profileRow"));
        const QPoint overRow =
                profileRow->mapToScene(QPointF(12, profileRow->height() / 2)).toPoint();
        QTest::mouseMove(window(), overRow);
        QTRY_VERIFY(profileRow->property("hovering").toBool());
        // The pointer first enters the row and then leaves it: this proves that hovering works
        // without the overlay and starts the covered case from false.
        QTest::mouseMove(window(), QPoint(400, 300));
        QTRY_VERIFY(!profileRow->property("hovering").toBool());

        QVERIFY(QuickItems::click(window(), QStringLiteral("toolbarSettings")));
        QTRY_VERIFY(overlayShown());
        // The panel lies over the item; a screen reader reaches it all the same.
        QuickItems::click(window(), navItem(DashboardSection::history));
        QTest::mouseMove(window(), overRow);
        // The reply shows that the press reached the item. Without it, an unchanged selection
        // could just mean that the tool had not found the item.
        QCOMPARE(press(::label(DashboardSection::milestones)),
                 QStringLiteral("push button Press done"));
        QTest::qWait(100);
        QVERIFY(overlayShown());
        // Still home, which covers both attempts at once: the click on history and the press on
        // milestones.
        QCOMPARE(shell()->property("selection").toString(), QStringLiteral("home"));
        QVERIFY(!profileRow->property("hovering").toBool());

        // The same point that lies over the profile row now closes the overlay, so the click must
        // not also reach the row and open the account section.
        clickAt(overRow); // on the scrim, beside the panel
        QTRY_VERIFY(!overlayShown());
        QVERIFY(QuickItems::click(window(), QStringLiteral("toolbarSettings")));
        QTRY_VERIFY(overlayShown());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!overlayShown());
        QCOMPARE(shell()->property("selection").toString(), QStringLiteral("home"));
    }

    void homeCallbacksMoveTheHighlight_data()
    {
        QTest::addColumn<QString>("callback");
        QTest::addColumn<QString>("section");
        QTest::newRow("milestones") << "openMilestones"
                                    << "milestones";
        QTest::newRow("dictionary") << "openDictionary"
                                    << "dictionary";
        QTest::newRow("snippets") << "openSnippets"
                                  << "snippets";
    }

    void homeCallbacksMoveTheHighlight()
    {
        QFETCH(QString, callback);
        QFETCH(QString, section);

        QVERIFY(openDashboard());
        QCOMPARE(selectedNavItems(), QStringList{::label(DashboardSection::home)});
        // The callback is called by name on the home page, which the change then replaces; the
        // lines below therefore ask for page() again.
        QVERIFY(QMetaObject::invokeMethod(page(), callback.toLatin1().constData()));
        QCOMPARE(selectedNavItems(), QStringList{::label(*fromRawValue<DashboardSection>(section))});
        // Page names are built from the section's raw value, so "milestones" has to load
        // "milestonesPage".
        QCOMPARE(page()->objectName(), section + QStringLiteral("Page"));
        QVERIFY(!overlayShown());
    }

    void homeSettingsCallbackOpensGeneral()
    {
        QVERIFY(openDashboard());
        // Leaves the section on account, so the general section checked at the end must come from
        // the callback and not from the initial value.
        QVERIFY(QuickItems::click(window(), QStringLiteral("profileRow")));
        QTRY_VERIFY(overlayShown());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!overlayShown());
        QVERIFY(QMetaObject::invokeMethod(page(), "openSettings"));
        QVERIFY(overlayShown());
        QCOMPARE(panelSection(), QStringLiteral("general"));
    }

    // A page left and chosen again is a new one; choosing the page shown changes nothing.
    void pagesStartAfresh()
    {
        QVERIFY(openDashboard());
        QPointer<QQuickItem> home = page();
        QCOMPARE(home->objectName(), QStringLiteral("homePage"));

        QuickItems::click(window(), navItem(DashboardSection::history));
        QCOMPARE(page()->objectName(), QStringLiteral("historyPage"));
        // The old page may be destroyed a little after the new one is in place, so its end is
        // polled for while the new page is checked at once.
        QTRY_VERIFY(!home);
        QPointer<QQuickItem> history = page();
        QuickItems::click(window(), navItem(DashboardSection::history));
        QTest::qWait(50);
        // The same pointer after 50 ms means that the page was kept and not rebuilt under the same
        // name.
        QCOMPARE(page(), history.data());

        QuickItems::click(window(), navItem(DashboardSection::home));
        QCOMPARE(page()->objectName(), QStringLiteral("homePage"));
        QTRY_VERIFY(!history);
    }

    void neverSmallerThanItsMinimum()
    {
        QVERIFY(openDashboard());
        QCOMPARE(window()->minimumSize(), QSize(880, 600));
        // The window opens 20 pixels taller than its minimum, so the two sizes are checked
        // separately.
        QCOMPARE(m_desktop.geometry(window()->winId()).size(), QSize(880, 620));
        // Both sides lie below the minimum of 880 by 600. The size is read back from the desktop
        // after a pause, because a resize is carried out asynchronously there.
        window()->resize(600, 400);
        QTest::qWait(200);
        const QSize size = m_desktop.geometry(window()->winId()).size();
        QVERIFY2(size.width() >= 880 && size.height() >= 600,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // The root item has to follow as well: a large enough window with smaller content would
        // still fail.
        QVERIFY(shell()->width() >= 880 && shell()->height() >= 600);
    }
};

QTEST_MAIN(TestDashboardShell)
#include "TestDashboardShell.moc"
