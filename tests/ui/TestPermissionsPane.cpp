// The permissions pane in the dashboard's settings: what each status looks like, what its
// buttons ask for, how often it reads the statuses, and the privacy switch.
#include "FakeAccessibilityLauncher.h"
#include "SettingsWindow.h"
#include "platform/atspi/AccessibilityBusStatus.h"
#include "platform/desktop/LinuxPermissionSystem.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

// Lets the status column of the data table carry the enum: addColumn() and QFETCH pass values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(PermissionStatus)

class TestPermissionsPane : public QObject
{
    Q_OBJECT

private:
    // Built anew by init() and dropped by cleanup(), so request counts and the log of reads start
    // fresh in each test. slowLauncherDoesNotHoldTheWindow() swaps in one of its own.
    std::unique_ptr<SettingsWindow> m_window;
    DesktopWindows m_desktop;

    QQuickItem *item(const QString &name) const { return m_window->item(name); }
    // An item that is not in the window gives an invalid QVariant, which reads as an empty string
    // or as false, instead of a null dereference.
    QVariant property(const QString &name, const char *property) const
    {
        QQuickItem *found = item(name);
        return found ? found->property(property) : QVariant();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
    }

    void init()
    {
        // The store outlives the window, and both tests that click the privacy switch leave false
        // in it. Without this removal the next test would not start from the unset value that
        // shows as on.
        SettingsStore::standard().remove(QStringLiteral("privacy_guard_enabled"));
        m_window = std::make_unique<SettingsWindow>();
    }

    void cleanup()
    {
        // The desktop may list the window a little longer than the object lives. Waiting until
        // this process has no such window left keeps it out of the next test.
        m_window.reset();
        QTRY_VERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid())
                            .isEmpty());
    }

    // Each row is one run of eachStatusHasItsLook(), which fetches the columns by these names, so
    // the two lists must agree. Texts are given as keys and looked up with L() at the comparison,
    // so the table does not depend on the language.
    void eachStatusHasItsLook_data()
    {
        QTest::addColumn<PermissionStatus>("status");
        QTest::addColumn<QString>("textKey");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("microphoneIcon");
        QTest::addColumn<QColor>("accessibilityIcon");
        QTest::addColumn<QString>("microphoneAction");
        QTest::addColumn<QString>("accessibilityAction");
        QTest::addColumn<bool>("enabled");
        const QColor secondary = QColor::fromRgbF(1, 1, 1, 0.66f);
        const QColor green(52, 199, 136), red(255, 98, 89), orange(255, 179, 64);
        // Only here do the two icons differ: each has a colour of its own while the status is
        // unknown. In the other rows both icons take the colour of the status.
        QTest::newRow("unknown") << PermissionStatus::unknown << "permissions.status.unknown"
                                 << secondary << QColor(0x0A, 0x84, 0xFF)
                                 << QColor(0xC7, 0xA1, 0xFF) << "permissions.action.allow"
                                 << "permissions.action.allow" << true;
        // The button repeats the status as its text and is disabled, as there is nothing left to
        // ask for.
        QTest::newRow("granted") << PermissionStatus::granted << "permissions.status.granted"
                                 << green << green << green << "permissions.status.granted"
                                 << "permissions.status.granted" << false;
        // The two buttons part ways here: the microphone's now leads to the settings, while the
        // one for accessibility still offers to ask.
        QTest::newRow("denied") << PermissionStatus::denied << "permissions.status.denied" << red
                                << red << red << "permissions.action.opensettings"
                                << "permissions.action.allow" << true;
        QTest::newRow("restricted")
                << PermissionStatus::restricted << "permissions.status.restricted" << orange
                << orange << orange << "permissions.action.opensettings"
                << "permissions.action.allow" << true;
    }

    void eachStatusHasItsLook()
    {
        QFETCH(PermissionStatus, status);
        QFETCH(QString, textKey);
        QFETCH(QColor, color);
        QFETCH(QColor, microphoneIcon);
        QFETCH(QColor, accessibilityIcon);
        QFETCH(QString, microphoneAction);
        QFETCH(QString, accessibilityAction);
        QFETCH(bool, enabled);
        // Both rows get the same status, and it is read before the pane opens, because the
        // comparisons below look once and do not retry.
        m_window->microphone = status;
        m_window->accessibility = status;
        m_window->permissions->refreshAll();
        QVERIFY(m_window->open(QStringLiteral("permissions")));

        // Red, green and blue must match exactly, as rgb() leaves out the alpha. Alpha may be off
        // by one, since a fraction can round either way: 0.66 of 255 is 168.3. A missing item
        // gives an invalid colour, which reads as black and matches none of the expected ones.
        const auto sameColor = [](const QVariant &shown, const QColor &expected) {
            const QColor colour = shown.value<QColor>();
            return colour.rgb() == expected.rgb() && qAbs(colour.alpha() - expected.alpha()) <= 1;
        };
        // The item names are put together from the row's name: "microphoneRow" gives
        // "microphoneRowStatus", "microphoneRowDot", "microphoneRowIcon" and
        // "microphoneRowButton".
        for (const QString &row :
             {QStringLiteral("microphoneRow"), QStringLiteral("accessibilityRow")}) {
            const bool microphone = row == QLatin1String("microphoneRow");
            QCOMPARE(property(row + "Status", "text").toString(), L(textKey));
            QVERIFY2(sameColor(property(row + "Status", "color"), color), qPrintable(row));
            QVERIFY2(sameColor(property(row + "Dot", "color"), color), qPrintable(row));
            QVERIFY2(sameColor(property(row + "Icon", "tint"),
                               microphone ? microphoneIcon : accessibilityIcon),
                     qPrintable(row));
            QCOMPARE(property(row + "Button", "text").toString(),
                     L(microphone ? microphoneAction : accessibilityAction));
            QCOMPARE(property(row + "Button", "enabled").toBool(), enabled);
        }
    }

    // Each click asks once; a granted permission's button asks nothing.
    void buttonsAskForThePermission()
    {
        // Two statuses whose buttons are both enabled and both ask: unknown for the microphone,
        // denied for accessibility.
        m_window->microphone = PermissionStatus::unknown;
        m_window->accessibility = PermissionStatus::denied;
        m_window->permissions->refreshAll();
        QVERIFY(m_window->open(QStringLiteral("permissions")));
        QVERIFY(m_window->click(QStringLiteral("microphoneRowButton")));
        QVERIFY(m_window->click(QStringLiteral("microphoneRowButton")));
        QTRY_COMPARE(m_window->microphoneRequests, 2);
        QVERIFY(m_window->click(QStringLiteral("accessibilityRowButton")));
        QCOMPARE(m_window->accessibilityRequests, 1);
        // No microphone came: the request ends denied and the button offers the settings.
        QTRY_COMPARE(property(QStringLiteral("microphoneRowButton"), "text").toString(),
                     L("permissions.action.opensettings"));

        // Only the fake's status changes and refreshAll() is not called, so the button can turn
        // disabled only through the pane's own regular read.
        m_window->microphone = PermissionStatus::granted;
        QTRY_VERIFY(!property(QStringLiteral("microphoneRowButton"), "enabled").toBool());
        QVERIFY(m_window->click(QStringLiteral("microphoneRowButton")));
        // That nothing happens cannot be polled for, so a late request gets 100 ms to arrive
        // before the count is compared with the earlier 2.
        QTest::qWait(100);
        QCOMPARE(m_window->microphoneRequests, 2);
    }

    // Two reads as the pane appears, one a second while it shows; none once it is gone, and
    // again at once when it comes back. The three seconds count from the first read: the pane
    // may show a while before the window is active.
    void readsWhileShownOnly()
    {
        // A reference, so it goes on filling while the test runs. The entries are times in
        // milliseconds on the window's clock, which is why they can be compared with
        // clock.elapsed() below.
        QList<qint64> &reads = m_window->microphoneReads;
        reads.clear();
        QVERIFY(m_window->open(QStringLiteral("permissions")));
        QTRY_VERIFY(reads.size() >= 2);
        const qint64 end = reads.first() + 3000;
        // With a first read at 400 the end is 3400, and at 900 on the clock 2500 ms are left to
        // wait. qMax keeps the wait from going negative if the end has already passed.
        QTest::qWait(int(qMax<qint64>(0, end - m_window->clock.elapsed())));
        const auto inThreeSeconds =
                std::count_if(reads.begin(), reads.end(), [end](qint64 at) { return at < end; });
        // Two reads at the start and one each after about one and two seconds make 4. The read due
        // at three seconds falls on the edge and may land just before the end, which makes 5.
        QVERIFY2(inThreeSeconds >= 4 && inThreeSeconds <= 5,
                 qPrintable(QString::number(inThreeSeconds)));

        QVERIFY(m_window->click(QStringLiteral("settingsSection_general")));
        QTRY_VERIFY(item(QStringLiteral("generalPane")));
        qsizetype count = reads.size();
        // Longer than the one second between reads, so a timer still running would add at least
        // one entry.
        QTest::qWait(1500);
        QCOMPARE(reads.size(), count);

        QVERIFY(m_window->click(QStringLiteral("settingsSection_permissions")));
        // The count is exact, so both reads of the returning pane must come together: it is met
        // before the next regular read adds a third.
        QTRY_COMPARE(reads.size(), count + 2);
        QVERIFY(m_window->close());
        count = reads.size();
        QTest::qWait(1500);
        QCOMPARE(reads.size(), count);
    }

    void privacySwitchIsOnUntilTurnedOff()
    {
        SettingsStore &settings = SettingsStore::standard();
        QVERIFY(m_window->open(QStringLiteral("permissions")));
        QVERIFY(property(QStringLiteral("privacyGuardSwitch"), "checked").toBool());
        QVERIFY(m_window->click(QStringLiteral("privacyGuardSwitch")));
        QCOMPARE(settings.storedValue(QStringLiteral("privacy_guard_enabled")), QVariant(false));
        QVERIFY(!property(QStringLiteral("privacyGuardSwitch"), "checked").toBool());
        QVERIFY(m_window->click(QStringLiteral("privacyGuardSwitch")));
        QCOMPARE(settings.storedValue(QStringLiteral("privacy_guard_enabled")), QVariant(true));
        // A write from elsewhere shows.
        settings.setValue(QStringLiteral("privacy_guard_enabled"), false);
        QTRY_VERIFY(!property(QStringLiteral("privacyGuardSwitch"), "checked").toBool());
    }

    // With the live adapter over a launcher that takes 2 s to answer, reading the statuses
    // does not wait for it (the pane reads once a second), and its answer shows when it comes.
    void slowLauncherDoesNotHoldTheWindow()
    {
        FakeAccessibilityLauncher launcher(true, 2000);
        QVERIFY(launcher.isValid());
        // The window from init() has to go first. Assigning alone would build the second window
        // while the first still exists.
        m_window.reset();
        SettingsWindow::Options options;
        options.permissionSystem =
                LinuxPermissionSystem::adapter(std::make_shared<AccessibilityBusStatus>(
                        QDBusConnection::sessionBus(), launcher.service()));
        m_window = std::make_unique<SettingsWindow>(options);
        QVERIFY(m_window->open(QStringLiteral("permissions")));
        // The measurement means something only while a question is pending; otherwise refreshAll()
        // would have no slow answer to wait for.
        QTRY_VERIFY(launcher.unanswered() > 0);

        QElapsedTimer reading;
        reading.start();
        m_window->permissions->refreshAll();
        // A read that waited for the launcher would take up to 2000 ms, far above this limit,
        // which still leaves room for a slow machine.
        QVERIFY2(reading.elapsed() < 250, qPrintable(QString::number(reading.elapsed())));
        // Until the first answer arrives the status counts as denied.
        QCOMPARE(property(QStringLiteral("accessibilityRowStatus"), "text").toString(),
                 L("permissions.status.denied"));
        // Still waiting for the launcher, the window takes a click.
        QVERIFY(launcher.unanswered() > 0);
        QVERIFY(m_window->click(QStringLiteral("privacyGuardSwitch")));
        QCOMPARE(SettingsStore::standard().storedValue(QStringLiteral("privacy_guard_enabled")),
                 QVariant(false));

        // The answer takes 2 s and shows only after that, so the limit is set above the usual 5 s
        // of QTRY_COMPARE.
        QTRY_COMPARE_WITH_TIMEOUT(
                property(QStringLiteral("accessibilityRowStatus"), "text").toString(),
                L("permissions.status.granted"), 6000);
        // One question at a time, not one per read.
        QVERIFY2(launcher.questions() <= 3, qPrintable(QString::number(launcher.questions())));
    }
};

QTEST_MAIN(TestPermissionsPane)
#include "TestPermissionsPane.moc"
