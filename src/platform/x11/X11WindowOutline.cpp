/*
 * Chooses once, at construction, between an alpha channel and a cut shape, and keeps to that
 * choice for the window's lifetime. Without a compositor, a change of width or height or a new
 * outline runs through apply(), which turns the current size into a mask.
 */
#include "platform/x11/X11WindowOutline.h"

#include "platform/x11/FloatingWindowPlacement.h"
#include "platform/x11/X11Connection.h"

#include <QSurfaceFormat>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

X11WindowOutline::X11WindowOutline(QWindow &window, ShapeFunction outline)
    : QObject(&window), m_window(window), m_x11(X11Connection::ofQt() != nullptr),
      m_outline(std::move(outline))
{
    if (!m_x11)
        return;
    // Read once: a compositor that starts or quits later changes neither the surface format nor
    // the mask.
    m_translucent = compositorActive();
    prepareSurface();
    connect(&window, &QWindow::widthChanged, this, &X11WindowOutline::apply);
    connect(&window, &QWindow::heightChanged, this, &X11WindowOutline::apply);
    apply();
}

bool X11WindowOutline::compositorActive()
{
    X11Connection *x11 = X11Connection::ofQt();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Screen 0 gives _NET_WM_CM_S0, the selection a compositing manager owns while it runs.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11->screenNumber());
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, x11->atom(name.constData())), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

void X11WindowOutline::setOutline(ShapeFunction outline)
{
    m_outline = std::move(outline);
    apply();
}

X11WindowOutline::ShapeFunction X11WindowOutline::roundedRectangle(qreal radius)
{
    return [radius](const QSize &size) {
        return FloatingWindowPlacement::roundedRectangle(QRect(QPoint(), size), radius);
    };
}

void X11WindowOutline::prepareSurface()
{
    // The format takes effect when the platform window is created, so a call after that would
    // change nothing.
    if (!m_x11 || m_window.handle())
        return;
    QSurfaceFormat format = m_window.requestedFormat();
    // -1 is Qt's "not specified", which takes back an alpha request made before.
    format.setAlphaBufferSize(m_translucent ? 8 : -1);
    m_window.setFormat(format);
}

void X11WindowOutline::apply()
{
    // A compositor blends the transparent corners itself; a shape would only cut soft edges.
    if (!m_x11 || m_translucent)
        return;
    // Qt keeps the mask and sets it as the bounding shape whenever the window is made.
    m_window.setMask(m_outline ? m_outline(m_window.size()) : QRegion());
}
