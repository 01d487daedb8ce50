#pragma once

#include <QObject>

#include <functional>

// Watches the mouse buttons other than left, right and the scroll wheel system-wide, without
// taking the events from the application they go to. Events that go to this application's own
// windows are not reported. The X11 implementation is XInputMouseMonitor (src/platform/x11).
//
// Button numbers are the X11 ones: 2 is the middle button, 8 and 9 the side buttons.
class GlobalMouseMonitor : public QObject
{
    Q_OBJECT
public:
    enum class EventKind { otherMouseDown, otherMouseUp };
    using Handler = std::function<void(int buttonNumber)>;
    using Token = int;

    using QObject::QObject;

    // Handlers run on the main thread. The token removes the monitor again.
    virtual Token addMonitor(EventKind kind, Handler handler) = 0;
    virtual void removeMonitor(Token token) = 0;
};
