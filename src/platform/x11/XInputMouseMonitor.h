#pragma once

#include "hotkey/GlobalMouseMonitor.h"

#include <QMap>

#include <xcb/xcb.h>

#include <memory>

class XcbConnection;

// The mouse monitor over XInput2 raw button events on the root window, on a connection of our
// own. Raw events reach every client that asked for them and are never taken from the window they
// go to. Raw events are selected only while at least one monitor is installed.
class XInputMouseMonitor : public GlobalMouseMonitor
{
    Q_OBJECT
public:
    explicit XInputMouseMonitor(QObject *parent = nullptr);
    ~XInputMouseMonitor() override;

    bool isConnected() const;

    Token addMonitor(EventKind kind, Handler handler) override;
    void removeMonitor(Token token) override;

    // Left, right and the four scroll directions are not "other" buttons.
    static bool isOtherButton(int buttonNumber);

private:
    struct Monitor
    {
        EventKind kind;
        Handler handler;
    };

    void selectRawEvents(bool enabled);
    void handleEvent(const xcb_generic_event_t *event);
    bool pointerIsOverOwnWindow() const;

    std::unique_ptr<XcbConnection> m_connection;
    uint8_t m_inputOpcode = 0;
    bool m_selected = false;
    Token m_nextToken = 1;
    QMap<Token, Monitor> m_monitors;
};
