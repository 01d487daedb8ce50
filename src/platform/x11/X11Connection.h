#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <xcb/xcb.h>

#include <optional>

// A connection of our own to the X server (not Qt's), opened on first use and opened again after
// the server dropped it. Callers hold lock() around every use; the replies are synchronous, which
// is fine for the few round trips to the server itself (no other client is waited for).
//
// Made over a connection it does not own (Qt's), it only adds the helpers: requests about Qt's
// own windows then reach the server in order with Qt's.
class X11Connection
{
public:
    X11Connection() = default;
    X11Connection(xcb_connection_t *borrowed, int screenNumber);

    // Qt's own connection, so that what we set on Qt's windows reaches the server in order with
    // what Qt sends itself (a map request above all). Null without X11 (a Wayland session).
    // Main thread only, without the lock.
    static X11Connection *ofQt();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    QMutex &lock() { return m_mutex; }

    // Null when there is no X server (no DISPLAY, or it refused us).
    xcb_connection_t *connection();
    xcb_window_t root() const { return m_root; }
    int screenNumber() const { return m_screenNumber; }
    xcb_atom_t atom(const char *name);

    // A property's raw bytes; none when the window lacks it or is gone.
    std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);
    std::optional<quint32> cardinalProperty(xcb_window_t window, xcb_atom_t property,
                                            xcb_atom_t type);

private:
    void disconnect();

    QMutex m_mutex;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    int m_screenNumber = 0;
    bool m_borrowed = false;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};
