#include "platform/x11/X11FloatingWindow.h"

#include "platform/x11/FloatingWindowPlacement.h"
#include "platform/x11/X11Connection.h"
#include "support/Logging.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcX11, "Vexlo.x11")

constexpr quint32 allDesktops = 0xFFFFFFFF;
constexpr quint32 inputHintFlag = 1; // ICCCM WM_HINTS flags: InputHint
constexpr int wmHintsWords = 9;

void reportMissingX11Once()
{
    static const bool reported = [] {
        Log::info(lcX11,
                  QStringLiteral("No X11 connection: floating windows only get Qt's window flags"));
        return true;
    }();
    Q_UNUSED(reported);
}

bool hasShapeExtension(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present;
}

QList<quint32> words(const std::optional<QByteArray> &bytes)
{
    QList<quint32> values;
    if (!bytes)
        return values;
    values.resize(bytes->size() / qsizetype(sizeof(quint32)));
    std::memcpy(values.data(), bytes->constData(), size_t(values.size()) * sizeof(quint32));
    return values;
}

void replaceProperty(X11Connection &x11, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                     const QList<quint32> &values)
{
    xcb_change_property(x11.connection(), XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        uint32_t(values.size()), values.constData());
}

} // namespace

X11FloatingWindow::X11FloatingWindow(QWindow &window, Mode mode)
    : QObject(&window), m_window(window), m_mode(mode), m_x11(X11Connection::ofQt() != nullptr)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus;
    if (mode == Mode::Unmanaged)
        flags |= Qt::BypassWindowManagerHint;
    window.setFlags(flags);
    // Qt then maps the window with a user time of 0: the window manager does not activate it.
    window.setProperty("_q_showWithoutActivating", true);
    window.installEventFilter(this);
    m_outline = new X11WindowOutline(window);
    if (!m_x11)
        reportMissingX11Once();
}

X11FloatingWindow::~X11FloatingWindow() = default;

void X11FloatingWindow::setClickThrough(bool clickThrough)
{
    // openbox keeps the frame of a managed window taking the pointer (the client's input shape
    // reaches the frame only when it changes after mapping): only an unmanaged window can pass.
    if (clickThrough == m_clickThrough || m_mode != Mode::Unmanaged)
        return;
    m_clickThrough = clickThrough;
    if (clickThrough)
        m_dragging = false;
    applyInputShape();
    if (m_window.isVisible() && m_mode == Mode::Unmanaged)
        raise();
}

void X11FloatingWindow::applyInputShape()
{
    X11Connection *x11 = X11Connection::ofQt();
    if (!x11 || !m_window.handle())
        return;
    xcb_connection_t *connection = x11->connection();
    if (!connection || !hasShapeExtension(connection))
        return;
    const auto window = xcb_window_t(m_window.winId());
    if (m_clickThrough)
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                             XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    else
        // No mask: the input region is the bounding region again.
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_NONE);
    xcb_flush(connection);
}

void X11FloatingWindow::applyBeforeMapping()
{
    X11Connection *x11 = X11Connection::ofQt();
    if (!x11 || !x11->connection())
        return;
    const auto window = xcb_window_t(m_window.winId());

    // Qt adds its own states to these when it maps the window.
    const xcb_atom_t stateAtom = x11->atom("_NET_WM_STATE");
    QList<quint32> states = words(x11->property(window, stateAtom, XCB_ATOM_ATOM));
    for (const char *name : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
                             "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t state = x11->atom(name);
        if (!states.contains(state))
            states.append(state);
    }
    replaceProperty(*x11, window, stateAtom, XCB_ATOM_ATOM, states);
    replaceProperty(*x11, window, x11->atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, {allDesktops});

    // No input: the window manager never gives it the focus.
    QList<quint32> hints = words(x11->property(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS));
    hints.resize(wmHintsWords, 0);
    hints[0] |= inputHintFlag;
    hints[1] = 0;
    replaceProperty(*x11, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
    // Without WM_TAKE_FOCUS the window manager does not offer it the focus either.
    const xcb_atom_t protocolsAtom = x11->atom("WM_PROTOCOLS");
    QList<quint32> protocols = words(x11->property(window, protocolsAtom, XCB_ATOM_ATOM));
    if (protocols.removeAll(x11->atom("WM_TAKE_FOCUS")) > 0)
        replaceProperty(*x11, window, protocolsAtom, XCB_ATOM_ATOM, protocols);
    xcb_flush(x11->connection());
}

void X11FloatingWindow::show()
{
    if (m_window.isVisible()) {
        raise();
        return;
    }
    m_outline->prepareSurface();
    m_window.create();
    if (m_x11) {
        applyBeforeMapping();
        applyInputShape();
    }
    m_window.show();
    if (m_mode == Mode::Unmanaged)
        raise();
}

void X11FloatingWindow::raise()
{
    // A stacking request, never an activation: the window manager does not move the focus.
    m_window.raise();
}

QRect X11FloatingWindow::activeScreenGeometry()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The active window's centre is in device pixels; a screen's origin stays in device pixels
    // when Qt scales, its size does not.
    QList<QRect> nativeScreens;
    for (const QScreen *screen : screens)
        nativeScreens.append(QRect(screen->geometry().topLeft(),
                                   screen->geometry().size() * screen->devicePixelRatio()));
    std::optional<QPoint> activeCentre;
    if (X11Connection *x11 = X11Connection::ofQt(); x11 && x11->connection()) {
        xcb_connection_t *connection = x11->connection();
        const std::optional<quint32> active = x11->cardinalProperty(
                x11->root(), x11->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (active && *active != XCB_NONE) {
            xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
                    connection, xcb_get_geometry(connection, *active), nullptr);
            xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
                    connection, xcb_translate_coordinates(connection, *active, x11->root(), 0, 0),
                    nullptr);
            if (geometry && origin)
                activeCentre = QPoint(origin->dst_x + geometry->width / 2,
                                      origin->dst_y + geometry->height / 2);
            std::free(geometry);
            std::free(origin);
        }
    }
    const qsizetype primary = screens.indexOf(QGuiApplication::primaryScreen());
    const qsizetype index =
            FloatingWindowPlacement::screenIndexFor(activeCentre, nativeScreens, primary);
    return index >= 0 ? screens.at(index)->geometry() : QRect();
}

void X11FloatingWindow::moveToBottomCentre(int bottomMargin)
{
    const QRect screen = activeScreenGeometry();
    if (screen.isValid())
        m_window.setPosition(
                FloatingWindowPlacement::bottomCentre(screen, m_window.size(), bottomMargin));
}

bool X11FloatingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_clickThrough || mouse->button() != Qt::LeftButton)
            return false;
        // The window's own controls come first; only a press nothing took starts a drag. A
        // control that takes it holds the point's grab: Qt Quick clears the accepted flag
        // again when it offers the press to a pointer handler further up (a ScrollView's
        // wheel handler), so the flag alone would tear the drag away from the control.
        mouse->setAccepted(false);
        static_cast<QObject &>(m_window).event(mouse);
        if (mouse->isAccepted() || mouse->exclusiveGrabber(mouse->point(0)))
            return true;
        m_dragging = true;
        m_pressPosition = mouse->globalPosition().toPoint();
        m_windowAtPress = m_window.position();
        mouse->accept();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_window.setPosition(m_windowAtPress + mouse->globalPosition().toPoint() - m_pressPosition);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragging)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragging = false;
        m_window.setPosition(m_windowAtPress + mouse->globalPosition().toPoint() - m_pressPosition);
        return true;
    }
    default:
        return false;
    }
}
