/*
 * Drives a FloatingPanelHost on a live X11 desktop and checks it from outside: geometry and window
 * properties are read back from the server, while a separate application reports whether its focus
 * or selection was disturbed. The host gets its content from content(), whose builder counts its
 * runs and records the height it was given, so a test can tell a rebuild from a mere resize. Most
 * tests present at height 196 and wait for the default geometry before acting, because pointer
 * positions are computed from where the server has the panel. The accessibility and the offscreen
 * checks instead run a probe process and talk to it in lines over its pipes.
 */
#include "AccessibleControls.h"
#include "DesktopWindows.h"
#include "FrontApplication.h"
#include "QuickItems.h"
#include "app/windows/FloatingPanelHost.h"
#include "support/AppLanguage.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "ui/QmlModule.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

// The floating panel of the selection assistants on the test session's desktop, beside a real
// application whose field holds a selection that must survive everything done to the panel.
class TestFloatingPanelHost : public QObject
{
    Q_OBJECT

public:
    // Invokable because the content receives this object as its `owner` property and calls it by
    // name. Counting and dismissing happen in one call, so a test that sees the count rise may
    // check isPresented() at once.
    Q_INVOKABLE void closeClicked()
    {
        ++m_closeClicks;
        m_host->dismiss();
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void applicationKeepsFocusAndSelection();
    void presentOpensOnce();
    void updateResizesOnRealChanges_data();
    void updateResizesOnRealChanges();
    void animatedResizeKeepsTheBottomEdge();
    void draggedPanelKeepsItsBottomEdgeUntilDismissed();
    void contentOfAGonePresenterLeavesTheBacking();
    void closeButtonReadsAsAPushButton();
    void withoutX11OnlyQtFlagsApply();

private:
    FloatingPanelHost::Content content(QObject *presenter = nullptr);
    // Gives 0 while there is no window, so it has to be read again after each dismissal and new
    // presentation.
    quint32 panelId() const { return m_host->window() ? quint32(m_host->window()->winId()) : 0; }
    QRect serverGeometry() { return m_desktop.geometry(panelId()); }
    // Uses the panel's position at the time of the call; a point computed before a drag is stale
    // after it.
    QPoint onScreen(const QPoint &inPanel) { return serverGeometry().topLeft() + inPanel; }
    DesktopWindows m_desktop;
    FrontApplication m_application;
    std::unique_ptr<FloatingPanelHost> m_host;
    int m_builds = 0;
    int m_closeClicks = 0;
    // Not reset by init(), so it only means something once m_builds shows that the builder ran in
    // the current test.
    qreal m_lastBuiltHeight = 0;
};

namespace {

// The default place on the session's 1920 × 1080 screen: centred, bottom edge at 938.
QRect defaultGeometry(int height)
{
    // The top moves with the height: 196 gives y = 742, 250 gives y = 688. QRect::bottom() is the
    // last row inside, so it reads 937 for both.
    return {720, 938 - height, 480, height};
}

QUrl contentView()
{
    return QUrl::fromLocalFile(QStringLiteral(VEXLO_FIXTURES_DIR "/panels/TestPanelContent.qml"));
}

// A probe process's line that starts with `prefix`, read within the time.
QString readLine(QProcess &process, const QByteArray &prefix, int timeoutMs = 10000)
{
    // Lines that don't match are dropped, and those after the match stay buffered for the next
    // call. When the time runs out the result is a null string, which fails the caller's
    // comparison.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process.canReadLine() || process.waitForReadyRead(100)) {
            // New data may end in the middle of a line, so canReadLine() is asked again before
            // reading; the rest is picked up in a later round.
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return QString::fromUtf8(line);
            }
        }
    }
    return {};
}

} // namespace

void TestFloatingPanelHost::initTestCase()
{
    // The types have to be known before the first view loads QML that uses them. The application
    // is started once and shared by the tests, so its selection has to survive all of them.
    QmlModule::registerTypes();
    QVERIFY(m_application.start(m_desktop));
}

void TestFloatingPanelHost::init()
{
    // A new host for each test, so that neither a dragged position nor a panel still open carries
    // over into the next one.
    m_host = std::make_unique<FloatingPanelHost>(FloatingPanelHost::selectionPanelWidth,
                                                 FloatingPanelHost::selectionPanelCornerRadius,
                                                 FloatingPanelHost::selectionPanelBottomMargin);
    m_builds = 0;
    m_closeClicks = 0;
}

void TestFloatingPanelHost::cleanup()
{
    m_host.reset();
}

FloatingPanelHost::Content TestFloatingPanelHost::content(QObject *presenter)
{
    // The presenter defaults to the test object, which outlives every host. The builder captures
    // `this` and not the presenter, so it would still run and be counted if the host called it
    // after the presenter had gone.
    return {presenter ? presenter : this, contentView(), [this](qreal height) {
                ++m_builds;
                m_lastBuiltHeight = height;
                return QVariantMap{{QStringLiteral("owner"), QVariant::fromValue<QObject *>(this)},
                                   {QStringLiteral("panelHeight"), height}};
            }};
}

void TestFloatingPanelHost::applicationKeepsFocusAndSelection()
{
    QVERIFY(m_host->present(196, content()));
    QVERIFY(QTest::qWaitForWindowExposed(m_host->window()));
    const quint32 id = panelId();
    QTRY_COMPARE(serverGeometry(), defaultGeometry(196));
    // A disturbance that must not happen can't be polled for, so it gets a fixed time to show up
    // before the check.
    QTest::qWait(200);
    QCOMPARE(m_application.disturbance(m_desktop), QString());

    // What the window manager is asked for, read back once it manages the panel. openbox keeps
    // it on every desktop through _NET_WM_DESKTOP (it has no STICKY state).
    QTRY_VERIFY(!m_desktop.withTitle(QStringLiteral("Vexlo Panel")).isEmpty());
    QVERIFY(m_desktop.withTitle(QStringLiteral("Vexlo")).isEmpty());
    const QStringList states = m_desktop.states(id);
    for (const char *state :
         {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        QVERIFY2(states.contains(QLatin1String(state)), state);
    // 0xFFFFFFFF is the value that _NET_WM_DESKTOP uses for a window on all desktops.
    QCOMPARE(m_desktop.desktop(id), std::optional<quint32>(0xFFFFFFFF));
    QCOMPARE(m_desktop.acceptsInput(id), std::optional<bool>(false));

    // A click on the background, a drag by it, a click on the close button.
    m_desktop.click(onScreen(QPoint(240, 150)));
    QTest::qWait(200);
    QCOMPARE(m_application.disturbance(m_desktop), QString());
    // Taken after the click, so it also holds the position the drag starts from. Moving the
    // pointer from (240, 160) to (90, 60) has to shift the panel by exactly (-150, -100).
    const QRect before = serverGeometry();
    m_desktop.drag(onScreen(QPoint(240, 160)), onScreen(QPoint(90, 60)));
    QTRY_COMPARE(serverGeometry(), before.translated(-150, -100));
    QCOMPARE(m_application.disturbance(m_desktop), QString());
    QQuickItem *close = QuickItems::find(m_host->window(), QStringLiteral("close"));
    QVERIFY(close);
    const QPoint closeCentre = close->mapToGlobal(close->boundingRect().center()).toPoint();
    m_desktop.click(closeCentre);
    QTRY_COMPARE(m_closeClicks, 1);
    QVERIFY(!m_host->isPresented());
    QTest::qWait(200);
    QCOMPARE(m_application.disturbance(m_desktop), QString());
}

void TestFloatingPanelHost::presentOpensOnce()
{
    QVERIFY(m_host->present(196, content()));
    QCOMPARE(m_builds, 1);
    // The window's own size is right as soon as present() returns; the server's view of it follows
    // later and is polled.
    QCOMPARE(m_host->window()->size(), QSize(480, 196));
    QTRY_COMPARE(serverGeometry(), defaultGeometry(196));
    const quint32 id = panelId();

    // The return value tells whether this call opened the panel. With the same height it neither
    // opens nor builds anything, and the window stays the same.
    QVERIFY(!m_host->present(196, content()));
    QCOMPARE(panelId(), id);
    QCOMPARE(m_builds, 1);
    QTest::qWait(100);
    QCOMPARE(serverGeometry(), defaultGeometry(196));

    // The content fills the panel, and nothing lies outside it.
    QCOMPARE(m_host->contentItem()->size(), QSizeF(480, 196));
    QCOMPARE(m_host->window()->title(), QStringLiteral("Vexlo Panel"));

    // Presented again with another height: resized at once, the bottom edge kept.
    QVERIFY(!m_host->present(250, content()));
    QCOMPARE(m_builds, 2);
    QCOMPARE(m_host->window()->geometry(), defaultGeometry(250));
    QTRY_COMPARE(serverGeometry(), defaultGeometry(250));
}

void TestFloatingPanelHost::updateResizesOnRealChanges_data()
{
    QTest::addColumn<qreal>("height");
    QTest::addColumn<int>("resizedTo"); // 0: nothing happens

    // A difference of exactly half a pixel is still ignored in both directions, while 0.6 counts
    // and 196.6 is rounded to 197. Zero, negative and non-finite heights leave the panel as it is.
    QTest::newRow("half a pixel taller") << 196.5 << 0;
    QTest::newRow("half a pixel shorter") << 195.5 << 0;
    QTest::newRow("0.6 taller") << 196.6 << 197;
    QTest::newRow("shorter") << 150.0 << 150;
    QTest::newRow("much taller") << 420.0 << 420;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -40.0 << 0;
    QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << 0;
    QTest::newRow("infinite") << std::numeric_limits<qreal>::infinity() << 0;
}

void TestFloatingPanelHost::updateResizesOnRealChanges()
{
    QFETCH(qreal, height);
    QFETCH(int, resizedTo);

    QVERIFY(m_host->present(196, content()));
    QTRY_COMPARE(serverGeometry(), defaultGeometry(196));
    m_host->update(height, false);
    // Nothing may change here, so the old geometry is checked again after a short wait, with the
    // single build from present().
    if (!resizedTo) {
        QCOMPARE(m_builds, 1);
        QTest::qWait(100);
        QCOMPARE(serverGeometry(), defaultGeometry(196));
        return;
    }
    QCOMPARE(m_builds, 2);
    // The builder gets the height as it was passed, 196.6 for example; only the window and the
    // content item are rounded, to 197.
    QCOMPARE(m_lastBuiltHeight, height);
    QTRY_COMPARE(serverGeometry(), defaultGeometry(resizedTo));
    QTRY_COMPARE(m_host->contentItem()->height(), qreal(resizedTo));
}

void TestFloatingPanelHost::animatedResizeKeepsTheBottomEdge()
{
    QVERIFY(m_host->present(196, content()));
    QTRY_COMPARE(serverGeometry(), defaultGeometry(196));
    m_host->update(300, true);
    // The content is built once, when the animation begins, and the count is still 2 when it has
    // ended: frames in between don't rebuild. targetGeometry() already names the end while the
    // server shows a height on the way.
    QCOMPARE(m_builds, 2);
    QCOMPARE(m_host->targetGeometry(), defaultGeometry(300));
    // Part of the way, the bottom edge already where it stays.
    QTRY_VERIFY(serverGeometry().height() > 196);
    QCOMPARE(serverGeometry().bottom(), defaultGeometry(196).bottom());
    QTRY_COMPARE(serverGeometry(), defaultGeometry(300));
    QCOMPARE(m_builds, 2);
}

void TestFloatingPanelHost::draggedPanelKeepsItsBottomEdgeUntilDismissed()
{
    QVERIFY(m_host->present(196, content()));
    QTRY_COMPARE(serverGeometry(), defaultGeometry(196));
    // Both points are computed before the pointer moves, so the panel shifts by (-200, -100): from
    // y = 742 to 642, with x = 520 and bottom() = 837.
    m_desktop.drag(onScreen(QPoint(200, 150)), onScreen(QPoint(0, 50)));
    const QRect dragged = defaultGeometry(196).translated(-200, -100);
    QTRY_COMPARE(serverGeometry(), dragged);

    m_host->update(250, false);
    // The added 1 makes up for the inclusive bottom(): 837 + 1 - 250 puts the top at 588, and a
    // height of 120 puts it at 718.
    QTRY_COMPARE(serverGeometry(), QRect(dragged.x(), dragged.bottom() + 1 - 250, 480, 250));
    m_host->update(120, true);
    QTRY_COMPARE(serverGeometry(), QRect(dragged.x(), dragged.bottom() + 1 - 120, 480, 120));

    // A second dismissal does nothing, and an update without a panel doesn't open one. The next
    // present() opens anew and has forgotten the dragged place.
    m_host->dismiss();
    m_host->dismiss();
    QVERIFY(!m_host->isPresented());
    m_host->update(300, false);
    QVERIFY(!m_host->isPresented());
    QVERIFY(m_host->present(196, content()));
    QTRY_COMPARE(serverGeometry(), defaultGeometry(196));
}

void TestFloatingPanelHost::contentOfAGonePresenterLeavesTheBacking()
{
    auto presenter = std::make_unique<QObject>();
    QVERIFY(m_host->present(196, content(presenter.get())));
    QVERIFY(QuickItems::find(m_host->window(), QStringLiteral("close")));
    // The presenter dies while its panel is open. The update must still resize to 240, but with an
    // empty content item in place of a new build.
    presenter.reset();
    m_host->update(240, false);
    QCOMPARE(m_builds, 1);
    QQuickItem *empty = m_host->contentItem();
    QVERIFY(empty);
    QVERIFY(empty->childItems().isEmpty());
    QCOMPARE(empty->size(), QSizeF(480, 240));
    QVERIFY(!QuickItems::find(m_host->window(), QStringLiteral("close")));
    QVERIFY(QuickItems::find(m_host->window(), QStringLiteral("panelBacking")));
}

void TestFloatingPanelHost::closeButtonReadsAsAPushButton()
{
    QProcess probe;
    // Forwards only the probe's error output; its standard output stays readable here for the
    // answers.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-floating-probe"),
                {QStringLiteral("--lang"), QStringLiteral("de")});
    QVERIFY(probe.waitForStarted());
    QCOMPARE(readLine(probe, "READY"), QStringLiteral("READY"));
    probe.write("present 196\n");
    QCOMPARE(readLine(probe, "geometry"), QStringLiteral("geometry 720 742 480 196"));

    // The probe runs in German, so this process has to use the same language to look up the
    // button's name. The literal comparison makes sure that the lookup really gave the
    // translation.
    LocalizationManager::shared().setLanguage(AppLanguage::de);
    const QString closeName = L("panel.close");
    QCOMPARE(closeName, QStringLiteral("Schließen"));
    const AccessibleControls controls(probe.processId());
    std::optional<AccessibleControls::Control> close;
    // The control may appear in the accessibility tree later than the window on screen, so it is
    // looked up until found. The labels after it need no waiting.
    QTRY_VERIFY((close = controls.find(closeName, QStringLiteral("push button"))).has_value());
    QVERIFY2(QRect(720, 742, 480, 196).contains(close->extents),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(close->extents.x())
                                .arg(close->extents.y())
                                .arg(close->extents.width())
                                .arg(close->extents.height())));
    QCOMPARE(close->extents.size(), QSize(22, 22));
    QVERIFY(controls.find(QStringLiteral("Text wird verbessert"), QStringLiteral("label")));
    QVERIFY(controls.find(QStringLiteral("Anthropic · claude"), QStringLiteral("label")));

    QVERIFY(controls.click(closeName));
    QCOMPARE(readLine(probe, "event"), QStringLiteral("event closed"));
    probe.write("dismiss\n");
    QCOMPARE(readLine(probe, "geometry"), QStringLiteral("geometry none"));
    QCOMPARE(m_application.disturbance(m_desktop), QString());
    probe.write("quit\n");
    QVERIFY(probe.waitForFinished(5000));
}

void TestFloatingPanelHost::withoutX11OnlyQtFlagsApply()
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform has no X11 connection. The error channel isn't forwarded in this test
    // because its lines are read below.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-floating-probe"),
                {});
    QVERIFY(probe.waitForStarted());
    QCOMPARE(readLine(probe, "READY"), QStringLiteral("READY"));
    probe.write("present 196\ndismiss\npresent 120\nquit\n");
    QVERIFY(probe.waitForFinished(10000));
    const QStringList lines = QString::fromUtf8(probe.readAllStandardError()).split('\n');
    // The panel is presented twice, but the list must hold exactly one line: the notice comes once
    // per process, not per panel.
    QCOMPARE(
            lines.filter(QStringLiteral("[Vexlo.x11]")),
            QStringList{QStringLiteral(
                    "[Vexlo.x11] No X11 connection: floating windows only get Qt's window flags")});
}

QTEST_MAIN(TestFloatingPanelHost)
#include "TestFloatingPanelHost.moc"
