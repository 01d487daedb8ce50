#pragma once

#include <QObject>

#include <xcb/xcb.h>

#include <functional>

class QSocketNotifier;

// A connection of our own to the X server of $DISPLAY, read on the main thread.
//
// Events are handed to one handler as they arrive, each with the event queued right after it (or
// null), so that a handler can recognise a pair of events the server sends together. Events that
// xcb read while waiting for a reply are dispatched before the event loop sleeps again.
class XcbConnection : public QObject
{
    Q_OBJECT
public:
    using EventHandler =
            std::function<void(const xcb_generic_event_t *event, const xcb_generic_event_t *next)>;

    explicit XcbConnection(QObject *parent = nullptr);
    ~XcbConnection() override;

    // False without a display and once the connection broke.
    bool isValid() const;
    xcb_connection_t *get() const { return m_connection; }
    xcb_window_t rootWindow() const { return m_root; }

    void setEventHandler(EventHandler handler) { m_handler = std::move(handler); }
    void flush();

    // Whether the request behind the cookie failed, and with which X error code (0: it did not).
    uint8_t check(xcb_void_cookie_t cookie);

private:
    void dispatch();
    void handleBrokenConnection();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QSocketNotifier *m_notifier = nullptr;
    EventHandler m_handler;
    bool m_dispatching = false;
};
