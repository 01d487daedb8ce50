/*
 * Keeps one MenuBarExtra for the whole run, wired to a real SettingsCommand and UpdaterController,
 * and presses its footer items. A press is seen through the router's signal, the counters or the
 * list of command names. The popover and the router are reset before each test, but the counters
 * and the list are not, so some expected values depend on the order in which the tests run.
 */
#include "QuickItems.h"
#include "ScreenReaderAction.h"
#include "StillMenuBarSources.h"
#include "app/MenuBarExtra.h"
#include "app/SettingsCommand.h"
#include "app/SettingsRouter.h"
#include "app/update/UpdaterController.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The popover's footer as a screen reader and a user press it, running the application's
// settings command and updater. (A tray host's activation is in TestApplicationStart: a host in
// this process would have to answer Qt's own blocking question about it.)
class TestMenuBarPopover : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the extra, declared last, goes before the model,
    // router and updater that it or its callbacks use.
    SettingsStore m_settings;
    StillMenuBarSources m_still;
    std::unique_ptr<MenuBarViewModel> m_model;
    SettingsRouter m_router;
    std::unique_ptr<SettingsCommand> m_settingsCommand;
    int m_windowsOpened = 0;
    int m_updateAnswers = 0;
    std::unique_ptr<UpdaterController> m_updater;
    QStringList m_commands;
    std::unique_ptr<MenuBarExtra> m_extra;

    // Toggles only when nothing is open, because toggling an open popover would close it. Returns
    // null if the window does not appear or does not become active.
    QQuickWindow *openedPopover()
    {
        if (!m_extra->popover())
            m_extra->togglePopover();
        QQuickWindow *popover = m_extra->popover();
        return popover && QTest::qWaitForWindowActive(popover) ? popover : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        m_model = std::make_unique<MenuBarViewModel>(m_still.sources(), m_settings);
        m_settingsCommand = std::make_unique<SettingsCommand>(m_router);
        // The callback counts the answers, and a check is expected to give one even with this bare
        // setup.
        m_updater = std::make_unique<UpdaterController>(
                std::nullopt, [] { return false; }, nullptr,
                [this](const UpdateCheckResult &) { ++m_updateAnswers; });
        // Dashboard and quit are only recorded, so pressing quit does not end the run. The other
        // two reach the objects made above, which must exist before an item is pressed.
        MenuBarExtra::Commands commands{[this] { m_commands.append(QStringLiteral("dashboard")); },
                                        [this] { m_settingsCommand->trigger(); },
                                        [this] { m_updater->checkForUpdates(); },
                                        [this] { m_commands.append(QStringLiteral("quit")); }};
        m_extra = std::make_unique<MenuBarExtra>(commands, *m_model);
    }

    void cleanupTestCase() { m_extra.reset(); }

    // Undoes what the test before may have left: an opener, a pending section or an open popover.
    // The close is waited for, since openedPopover() would otherwise take a closing window for an
    // open one.
    void init()
    {
        m_router.setOpenWindow({});
        m_router.setPendingSection(std::nullopt);
        if (m_extra->popover())
            m_extra->closePopover();
        QTRY_VERIFY(!m_extra->popover());
    }

    void escapeClosesThePopover()
    {
        QQuickWindow *popover = openedPopover();
        QVERIFY(popover);
        QCOMPARE(popover->width(), 288);
        QCOMPARE(popover->title(), QStringLiteral("Vexlo Menu"));
        QTest::keyClick(popover, Qt::Key_Escape);
        QTRY_VERIFY(!m_extra->popover());
    }

    // Every press closes the popover, so each round opens it again. The items are looked up by
    // their translated text, in two groups: the first leaves names in the list, the second runs
    // the real settings command and updater.
    void footerItemsArePushButtonsNamedByTheirText()
    {
        for (const char *key : {"menubar.dashboard", "menubar.quit"}) {
            QVERIFY(openedPopover());
            QCOMPARE(ScreenReaderAction::run(L(QString::fromLatin1(key))),
                     QStringLiteral("push button Press done"));
            QTRY_VERIFY(!m_extra->popover());
        }
        QCOMPARE(m_commands, (QStringList{"dashboard", "quit"}));
        for (const char *key : {"menubar.settings", "menubar.updates"}) {
            QVERIFY(openedPopover());
            QCOMPARE(ScreenReaderAction::run(L(QString::fromLatin1(key))),
                     QStringLiteral("push button Press done"));
            QTRY_VERIFY(!m_extra->popover());
        }
        // The answer comes later, so it is polled for. Exactly 1 holds because no test declared
        // before this one presses the updates item.
        QTRY_COMPARE(m_updateAnswers, 1);
    }

    void settingsAsksForTheGeneralSectionEachTime()
    {
        QList<QUuid> tokens;
        connect(&m_router, &SettingsRouter::pendingSectionChanged, this, [&] {
            // The signal also fires when the section is cleared, and there is then nothing to
            // read.
            if (m_router.pendingSection()) {
                QCOMPARE(m_router.pendingSection()->section, SettingsSection::general);
                tokens.append(m_router.pendingSection()->token);
            }
        });
        // Without an opener the request waits for the dashboard.
        QVERIFY(QuickItems::click(openedPopover(), QStringLiteral("settingsItem")));
        QCOMPARE(tokens.size(), 1);
        QCOMPARE(m_windowsOpened, 0);

        m_router.setOpenWindow([this] { ++m_windowsOpened; });
        for (int click = 0; click < 2; ++click)
            QVERIFY(QuickItems::click(openedPopover(), QStringLiteral("settingsItem")));
        // One request from before the opener was set plus two clicks after it make three tokens,
        // but only two opened windows. The differing tokens let two requests for the same section
        // be told apart.
        QCOMPARE(tokens.size(), 3);
        QVERIFY(tokens[1] != tokens[2]);
        QCOMPARE(m_windowsOpened, 2);
        disconnect(&m_router, nullptr, this, nullptr);
    }

    void updatesChecksOnce()
    {
        // Earlier tests may have raised the counter already, so only the difference is checked.
        const int before = m_updateAnswers;
        QSignalSpy checks(m_updater.get(), &UpdaterController::checkFinished);
        QVERIFY(QuickItems::click(openedPopover(), QStringLiteral("updatesItem")));
        QTRY_COMPARE(checks.size(), 1);
        // The polling above stops at the first signal. This pause gives a second one time to
        // arrive and fail the next comparison.
        QTest::qWait(100);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(m_updateAnswers, before + 1);
    }
};

QTEST_MAIN(TestMenuBarPopover)
#include "TestMenuBarPopover.moc"
