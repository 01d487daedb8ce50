/*
 * Drives a MenuBarExtra inside the test process and checks its tray icon, its context menu and its
 * popover window. The callbacks it is given append a name to one shared list, so that list shows
 * which commands ran and in what order. Icons are compared by the pixels they draw, with
 * SymbolIcon as the reference, because the symbol name alone would not show that the tray picture
 * changed too.
 */
#include "LogCapture.h"
#include "QuickItems.h"
#include "app/MenuBarExtra.h"
#include "app/SymbolIcon.h"
#include "ui/QmlModule.h"

#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Draws at one fixed size and pixel format, since QIcon has no equality of its own and QImage
// equality covers both size and pixels. A null icon comes out as a null image.
QImage drawn(const QIcon &icon)
{
    return icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestMenuBarExtra : public QObject
{
    Q_OBJECT

private:
    QStringList m_commands;

    // The four callbacks are matched by position, so their order here has to be the order of the
    // fields in Commands. All of them only record, so even "quit" leaves the test running.
    MenuBarExtra::Commands recordingCommands()
    {
        return {[this] { m_commands.append(QStringLiteral("dashboard")); },
                [this] { m_commands.append(QStringLiteral("settings")); },
                [this] { m_commands.append(QStringLiteral("updates")); },
                [this] { m_commands.append(QStringLiteral("quit")); }};
    }

private Q_SLOTS:
    void initTestCase() { QmlModule::registerTypes(); }
    // Runs before every test function and every data row, so names recorded by one never count in
    // the next.
    void init() { m_commands.clear(); }

    // Idle has no row: it is the state a new MenuBarExtra starts in, and the test uses it as the
    // picture to differ from.
    void iconFollowsTheRecordingState_data()
    {
        QTest::addColumn<RecordingState>("state");
        QTest::addColumn<QString>("symbol");
        const QDateTime start = QDateTime::currentDateTimeUtc();
        QTest::newRow("recording") << RecordingState::recording(start) << "mic.fill";
        QTest::newRow("transcribing") << RecordingState::transcribing() << "waveform";
        QTest::newRow("processing") << RecordingState::processing() << "sparkles";
        QTest::newRow("injecting") << RecordingState::injecting() << "checkmark.circle";
        QTest::newRow("error") << RecordingState::error(QStringLiteral("x"))
                               << "exclamationmark.triangle";
    }

    void iconFollowsTheRecordingState()
    {
        QFETCH(RecordingState, state);
        QFETCH(QString, symbol);
        MenuBarExtra extra(recordingCommands());
        QCOMPARE(extra.statusSymbol(), QStringLiteral("mic"));
        const QImage idle = drawn(extra.trayIcon().icon());
        QCOMPARE(idle, drawn(SymbolIcon::icon(QStringLiteral("mic"))));
        // Two null images compare equal, so without this check the comparison above would also
        // pass with no icon at all.
        QVERIFY(!idle.isNull());

        // The spy is attached after construction and counts only what setRecordingState() emits.
        QSignalSpy changes(&extra, &MenuBarExtra::statusSymbolChanged);
        extra.setRecordingState(state);
        QCOMPARE(extra.statusSymbol(), symbol);
        QCOMPARE(changes.count(), 1);
        const QImage shown = drawn(extra.trayIcon().icon());
        QCOMPARE(shown, drawn(SymbolIcon::icon(symbol)));
        // Catches two symbol names that draw the same picture, which the comparison with
        // SymbolIcon would accept.
        QVERIFY(shown != idle);

        extra.setRecordingState(state); // the same symbol again: nothing changes
        QCOMPARE(changes.count(), 1);
        extra.setRecordingState(RecordingState::idle());
        QCOMPARE(drawn(extra.trayIcon().icon()), idle);
    }

    void everyStateHasItsOwnIcon()
    {
        const QStringList symbols{"mic",      "mic.fill",         "waveform",
                                  "sparkles", "checkmark.circle", "exclamationmark.triangle"};
        QList<QImage> images;
        for (const QString &symbol : symbols) {
            QVERIFY2(SymbolIcon::exists(symbol), qPrintable(symbol));
            const QImage image = drawn(SymbolIcon::icon(symbol));
            // Each image is compared with all those before it, so the six symbols give 0+1+2+3+4+5
            // = 15 pairs. Close relatives such as "mic" and "mic.fill" must still differ at 22
            // pixels.
            QVERIFY(!images.contains(image));
            images.append(image);
        }
        LogCapture log;
        QVERIFY(SymbolIcon::icon(QStringLiteral("no.such.symbol")).isNull());
        QVERIFY(log.contains(
                QStringLiteral("[Vexlo.symbols] No icon for the symbol \"no.such.symbol\"")));
    }

    void runsWithoutATrayHost()
    {
        // The test session's window manager has no tray, as many X11 sessions do not.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        // Capturing starts before construction, so the message counts whether the constructor or
        // show() writes it.
        LogCapture log;
        MenuBarExtra extra(recordingCommands());
        extra.show();
        QVERIFY(log.contains(QStringLiteral("[Vexlo.menubar] This session has no system tray; the "
                                            "menu-bar icon is not shown")));
        // isVisible() tells what was asked of the tray icon, not whether a host draws it, so it is
        // true here as well.
        QVERIFY(extra.trayIcon().isVisible());
        QCOMPARE(extra.trayIcon().toolTip(), QStringLiteral("Vexlo"));

        const QList<QAction *> items = extra.trayIcon().contextMenu()->actions();
        QStringList titles;
        for (QAction *item : items) {
            if (!item->isSeparator())
                titles.append(item->text());
            // Separators are triggered too. The exact list of commands below shows that they run
            // nothing.
            item->trigger();
        }
        QCOMPARE(titles.size(), 4);
        QCOMPARE(m_commands, (QStringList{"dashboard", "settings", "updates", "quit"}));
    }

    void popoverHostsTheMenuBarView()
    {
        MenuBarExtra extra(recordingCommands());
        // Set before the popover exists, so the view has to pick up the current state when it is
        // created, not just later changes.
        extra.setRecordingState(RecordingState::transcribing());
        QVERIFY(!extra.popover());
        extra.togglePopover();
        QQuickWindow *popover = extra.popover();
        QVERIFY(popover);
        QVERIFY(QTest::qWaitForWindowActive(popover));
        QVERIFY(popover->flags() & Qt::FramelessWindowHint);
        QVERIFY(popover->width() > 100 && popover->height() > 100);
        QVERIFY(popover->screen()->availableGeometry().contains(popover->geometry()));

        // Items without a "source" property give an empty URL and are passed over. The "?" in the
        // prefix ends the symbol name, so a longer name that merely begins with "waveform" does
        // not match.
        const QList<QQuickItem *> items = popover->contentItem()->findChildren<QQuickItem *>();
        const auto image = std::find_if(items.begin(), items.end(), [](QQuickItem *item) {
            return item->property("source").toUrl().toString().startsWith(
                    "image://symbol/waveform?");
        });
        QVERIFY(image != items.end());
        QCOMPARE((*image)->property("status").toInt(), 1); // Image.Ready

        for (const char *item : {"dashboardItem", "settingsItem", "updatesItem", "quitItem"})
            QVERIFY(QuickItems::click(popover, QLatin1String(item)));
        QCOMPARE(m_commands, (QStringList{"dashboard", "settings", "updates", "quit"}));

        extra.togglePopover();
        QVERIFY(!extra.popover());
        extra.togglePopover();
        // popover() is null while the window is put away, yet the window itself is kept: the next
        // toggle brings back the same one.
        QCOMPARE(extra.popover(), popover);
        QVERIFY(QTest::qWaitForWindowActive(popover));
        // Turning to another window puts it away.
        QWindow other;
        other.resize(200, 200);
        other.show();
        other.requestActivate();
        // Activation changes arrive as window system events, so the result is polled for.
        QTRY_VERIFY(!extra.popover());
    }
};

QTEST_MAIN(TestMenuBarExtra)
#include "TestMenuBarExtra.moc"
