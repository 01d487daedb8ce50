/*
 * Drives real windows on the X server and checks position, focus, input, dragging and shape from
 * the outside, through m_desktop, not only by asking the classes under test. One application
 * window is started for the whole run; each test then builds its own floating window with
 * makeFloating, shows it with showAndWait and reads it back by its native id. Changes that arrive
 * through the server or the window manager are polled with the QTRY macros, while fixed waits
 * stand before checks that nothing has moved or lost the focus.
 */
#include "DesktopWindows.h"
#include "FrontApplication.h"
#include "platform/x11/X11FloatingWindow.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// Floating windows on the test session's X server (Xvfb, openbox), read back as the window
// manager and the server see them, beside a real application window that must keep the focus.
class TestX11FloatingWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void floatsWithoutTakingTheFocus_data();
    void floatsWithoutTakingTheFocus();
    void clickThroughLetsThePointerReachTheWindowBeneath();
    void dragFollowsTheControlItStartsOn_data();
    void dragFollowsTheControlItStartsOn();
    void outlineFollowsTheCompositor_data();
    void outlineFollowsTheCompositor();

private:
    // A transparent Qt Quick window, as the floating views are, made floating in that mode.
    X11FloatingWindow *makeFloating(X11FloatingWindow::Mode mode, const QSize &size);
    // Waits on m_window, so makeFloating has to come first. False means that the window was not
    // exposed within Qt's default timeout.
    bool showAndWait(X11FloatingWindow *floating);

    DesktopWindows m_desktop;
    FrontApplication m_application;
    // Held by the fixture and not by the test function, because a failed check returns early and
    // cleanup() must still find the window to destroy it.
    std::unique_ptr<QQuickWindow> m_window;
    // Runs only in the compositor row of the outline test. Elsewhere it stays NotRunning, which
    // lets cleanup() skip the waiting.
    QProcess m_compositor;
};

void TestX11FloatingWindow::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none runs without the window that
    // is meant to hold the focus.
    QVERIFY(m_application.start(m_desktop));
}

// Runs after each data row, also when a check failed halfway, so a row never inherits a window
// from the one before.
void TestX11FloatingWindow::cleanup()
{
    m_window.reset();
    if (m_compositor.state() != QProcess::NotRunning) {
        m_compositor.terminate();
        m_compositor.waitForFinished(3000);
        // The end of the process is not enough: a row that expects no compositor would fail if
        // compositorActive() still reported one.
        QTRY_VERIFY(!X11WindowOutline::compositorActive());
    }
}

X11FloatingWindow *TestX11FloatingWindow::makeFloating(X11FloatingWindow::Mode mode,
                                                       const QSize &size)
{
    m_window = std::make_unique<QQuickWindow>();
    // floatsWithoutTakingTheFocus() looks the window up by this exact title, so both texts have to
    // change together.
    m_window->setTitle(QStringLiteral("Floating test"));
    m_window->setColor(Qt::transparent);
    m_window->resize(size);
    return new X11FloatingWindow(*m_window, mode);
}

bool TestX11FloatingWindow::showAndWait(X11FloatingWindow *floating)
{
    floating->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

void TestX11FloatingWindow::floatsWithoutTakingTheFocus_data()
{
    QTest::addColumn<X11FloatingWindow::Mode>("mode");
    QTest::addColumn<QStringList>("states");

    // openbox keeps a window on every desktop through _NET_WM_DESKTOP and drops the STICKY
    // state it does not support once it manages the window.
    QTest::newRow("managed") << X11FloatingWindow::Mode::Managed
                             << QStringList{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                            "_NET_WM_STATE_SKIP_PAGER"};
    // No window manager handles the state of an unmanaged window, so STICKY stays in the property
    // and is expected here.
    QTest::newRow("unmanaged") << X11FloatingWindow::Mode::Unmanaged
                               << QStringList{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
                                              "_NET_WM_STATE_SKIP_TASKBAR",
                                              "_NET_WM_STATE_SKIP_PAGER"};
}

void TestX11FloatingWindow::floatsWithoutTakingTheFocus()
{
    QFETCH(X11FloatingWindow::Mode, mode);
    QFETCH(QStringList, states);

    X11FloatingWindow *floating = makeFloating(mode, QSize(300, 120));
    // With a size of 300 × 120 the left edge comes to (1920 - 300) / 2 = 810 and the top edge to
    // 1080 - 100 - 120 = 860, the position compared below.
    floating->moveToBottomCentre(100);
    QVERIFY(showAndWait(floating));
    // X ids fit in 32 bits, while Qt's WId is as wide as a pointer.
    const auto id = quint32(m_window->winId());
    const bool managed = mode == X11FloatingWindow::Mode::Managed;
    // The lookup by title is expected to succeed in managed mode only. It is polled because the
    // window manager takes the window over some time after it is shown.
    QTRY_COMPARE(!m_desktop.withTitle(QStringLiteral("Floating test")).isEmpty(), managed);
    QCOMPARE(m_desktop.isOverrideRedirect(id), !managed);

    // Tests for presence only, so further states in the property do not fail the row.
    for (const QString &state : std::as_const(states))
        QTRY_VERIFY2(m_desktop.states(id).contains(state), qPrintable(state));
    // In the EWMH convention this value stands for all desktops.
    QCOMPARE(m_desktop.desktop(id), std::optional<quint32>(0xFFFFFFFF));
    // Under ICCCM, an input hint of false together with no WM_TAKE_FOCUS protocol tells the window
    // manager neither to give this window the focus nor to offer it.
    QCOMPARE(m_desktop.acceptsInput(id), std::optional<bool>(false));
    QVERIFY(!m_desktop.protocols(id).contains(QStringLiteral("WM_TAKE_FOCUS")));
    // Centred, its bottom edge 100 above the bottom of the 1920 × 1080 screen.
    QTRY_COMPARE(m_desktop.geometry(id), QRect(810, 860, 300, 120));

    // Shown and raised again, the application keeps the focus and its selection.
    floating->show();
    // There is no event to poll for when the focus should stay put, so a stolen focus is given
    // time to show.
    QTest::qWait(200);
    // The expected text is empty; anything else appears in the failure message and says what was
    // disturbed.
    QCOMPARE(m_application.disturbance(m_desktop), QString());
}

void TestX11FloatingWindow::clickThroughLetsThePointerReachTheWindowBeneath()
{
    X11FloatingWindow *floating = makeFloating(X11FloatingWindow::Mode::Unmanaged, QSize(200, 60));
    const QRect beneath = m_desktop.geometry(m_application.window());
    QVERIFY(beneath.isValid());
    // Takes off half of the 200 × 60 size, so the middle of the floating window lies on the point
    // the pointer is sent to.
    m_window->setPosition(beneath.center() - QPoint(100, 30));
    // Made click-through, as the idle pill is; then switched back and forth on the same
    // window, which stays on top throughout.
    floating->setClickThrough(true);
    QVERIFY(showAndWait(floating));
    const auto id = quint32(m_window->winId());
    m_desktop.movePointer(beneath.center());
    // The first value repeats the one already set, so a redundant call is covered before the
    // switches in both directions.
    for (const bool clickThrough : {true, false, true, false}) {
        floating->setClickThrough(clickThrough);
        // The native window must not be recreated by the switch, or the id compared below would
        // belong to a window that is gone.
        QCOMPARE(quint32(m_window->winId()), id);
        // Beneath, any window inside the application's window will do; on top, the floating window
        // itself must be hit.
        if (clickThrough)
            QTRY_VERIFY(m_desktop.contains(m_application.window(), m_desktop.windowUnderPointer()));
        else
            QTRY_COMPARE(m_desktop.windowUnderPointer(), id);
    }
}

void TestX11FloatingWindow::dragFollowsTheControlItStartsOn_data()
{
    QTest::addColumn<X11FloatingWindow::Mode>("mode");
    QTest::addColumn<QPoint>("from"); // in the window
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QString>("taken"); // what the drag reaches: "text", "area" or "window"

    for (const auto mode : {X11FloatingWindow::Mode::Managed, X11FloatingWindow::Mode::Unmanaged}) {
        const QByteArray name = mode == X11FloatingWindow::Mode::Managed ? "managed" : "unmanaged";
        // Starts at the beginning of the text and ends at x = 12 + 200 = 212, still within its
        // width of 280.
        QTest::newRow((name + ", selectable text").constData())
                << mode << QPoint(12, 8) << QPoint(200, 0) << QStringLiteral("text");
        // Out of the area too: the area keeps the pointer until the release.
        QTest::newRow((name + ", mouse area").constData())
                << mode << QPoint(330, 40) << QPoint(-60, 60) << QStringLiteral("area");
        // The point (200, 100) is below the line of text and left of the mouse area, which starts
        // at x = 300, so no control claims the press.
        QTest::newRow((name + ", background").constData())
                << mode << QPoint(200, 100) << QPoint(-60, 30) << QStringLiteral("window");
    }
}

void TestX11FloatingWindow::dragFollowsTheControlItStartsOn()
{
    QFETCH(X11FloatingWindow::Mode, mode);
    QFETCH(QPoint, from);
    QFETCH(QPoint, by);
    QFETCH(QString, taken);

    X11FloatingWindow *floating = makeFloating(mode, QSize(400, 120));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Item {
            anchors.fill: parent
            property alias selected: text.selectedText
            property alias moves: area.moves
            property alias releases: area.releases
            // Above the controls, as a ScrollView's: Qt Quick offers it every press too.
            WheelHandler {}
            TextEdit {
                id: text
                width: 280
                text: "A long translation to select with the mouse"
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                persistentSelection: true
            }
            MouseArea {
                id: area
                property int moves: 0
                property int releases: 0
                x: 300; width: 100; height: 80
                onPositionChanged: ++moves
                onReleased: ++releases
            }
        })",
                      QUrl());
    // Declared after the engine, so the scene is destroyed before the engine it depends on. A QML
    // error gives null, which the next check reports with the component's message.
    std::unique_ptr<QObject> scene(component.create());
    QVERIFY2(scene, qPrintable(component.errorString()));
    auto *item = qobject_cast<QQuickItem *>(scene.get());
    // The root item has no visual parent until this call; before it, anchors.fill has nothing to
    // fill and the item is not drawn.
    item->setParentItem(m_window->contentItem());
    m_window->setPosition(500, 300);
    QVERIFY(showAndWait(floating));
    const auto id = quint32(m_window->winId());
    QTRY_VERIFY(m_desktop.geometry(id).isValid());
    const QRect before = m_desktop.geometry(id);

    // The rows give points in the window, but the pointer moves in screen coordinates.
    const QPoint onScreen = before.topLeft() + from;
    m_desktop.drag(onScreen, onScreen + by);
    if (taken == QLatin1String("text")) {
        QTRY_VERIFY(!scene->property("selected").toString().isEmpty());
    } else if (taken == QLatin1String("area")) {
        // The drag ends at (330 - 60, 40 + 60) = (270, 100), outside the area's 300 to 400 by 0 to
        // 80, yet the release must still arrive there exactly once.
        QTRY_COMPARE(scene->property("releases").toInt(), 1);
        QVERIFY(scene->property("moves").toInt() > 0);
    } else {
        // The window has to move by the full drag distance and keep its size.
        QTRY_COMPARE(m_desktop.geometry(id), before.translated(by));
    }
    // When a control took the drag, the window must not have moved as well; the pause lets a
    // wrongly started move become visible.
    if (taken != QLatin1String("window")) {
        QTest::qWait(100);
        QCOMPARE(m_desktop.geometry(id), before);
    }
    QCOMPARE(m_application.disturbance(m_desktop), QString());
}

void TestX11FloatingWindow::outlineFollowsTheCompositor_data()
{
    QTest::addColumn<bool>("compositor");

    QTest::newRow("no compositor: cut to the outline") << false;
    QTest::newRow("compositor: translucent") << true;
}

void TestX11FloatingWindow::outlineFollowsTheCompositor()
{
    QFETCH(bool, compositor);
    if (compositor) {
        m_compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY2(m_compositor.waitForStarted(), "xcompmgr (scripts/install-deps)");
        // A started process does not yet manage compositing. The translucency is checked straight
        // after construction, so the compositor has to be active before makeFloating().
        QTRY_VERIFY(X11WindowOutline::compositorActive());
    }
    // Fails only in the row without a compositor, when the session already has one running.
    QVERIFY(!X11WindowOutline::compositorActive() || compositor);

    X11FloatingWindow *floating = makeFloating(X11FloatingWindow::Mode::Managed, QSize(300, 120));
    QCOMPARE(floating->outline().isTranslucent(), compositor);
    floating->outline().setOutline(X11WindowOutline::roundedRectangle(22));
    QVERIFY(showAndWait(floating));
    const auto id = quint32(m_window->winId());

    // Depth 32 has an alpha channel that a compositor can blend, so the corners may be transparent
    // and no shape is needed. Depth 24 has none, so the corners must be cut away.
    QCOMPARE(m_desktop.depth(id), compositor ? 32 : 24);
    if (compositor) {
        QVERIFY(!m_desktop.boundingShape(id));
        return;
    }
    // The first size is the one the window was made with and tests the initial shape; the second
    // tests that the shape follows a resize.
    for (const QSize size : {QSize(300, 120), QSize(300, 200)}) {
        m_window->resize(size);
        // A shape not set yet counts as an empty region, so the polling goes on. Once this passes,
        // the shape is known to exist and can be dereferenced.
        QTRY_COMPARE(m_desktop.boundingShape(id).value_or(QRegion()).boundingRect(),
                     QRect(QPoint(), size));
        const QRegion shape = *m_desktop.boundingShape(id);
        // A radius of 22 leaves the corner pixels out, while the middle of the top edge, at x =
        // 150, lies on the straight part between 22 and 278 and stays in.
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(size.width() - 1, size.height() - 1)));
        QVERIFY(shape.contains(QPoint(size.width() / 2, size.height() / 2)));
        QVERIFY(shape.contains(QPoint(size.width() / 2, 0)));
    }
}

QTEST_MAIN(TestX11FloatingWindow)
#include "TestX11FloatingWindow.moc"
