/*
 * Turns raw XInput2 button events from the root window into calls of the installed handlers. The
 * constructor checks the XInput version and hooks handleEvent() to the connection; the first
 * monitor then selects the events and removing the last one deselects them. An event is filtered
 * by type, button and the window under the pointer before the handlers of its kind run. A zero
 * m_inputOpcode marks the monitor as unavailable, which isConnected() reports.
 */
#include "platform/x11/XInputMouseMonitor.h"

#include "platform/x11/XcbConnection.h"
#include "support/Logging.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <xcb/xinput.h>

#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(lcMouse, "Vexlo.mouseflow")

} // namespace

XInputMouseMonitor::XInputMouseMonitor(QObject *parent)
    : GlobalMouseMonitor(parent), m_connection(std::make_unique<XcbConnection>())
{
    if (!m_connection->isValid())
        return;
    xcb_connection_t *connection = m_connection->get();
    const xcb_query_extension_reply_t *extension =
            xcb_get_extension_data(connection, &xcb_input_id);
    xcb_input_xi_query_version_reply_t *version = nullptr;
    if (extension && extension->present) {
        // A client has to announce its version before it uses other XInput2 requests; the reply
        // holds the version the server settles on, at most the 2.2 asked for.
        version = xcb_input_xi_query_version_reply(
                connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
    }
    // From XInput 2.1 on, raw events reach us also while another client grabs the pointer, as
    // every click does implicitly until its release.
    if (!version || version->major_version < 2
        || (version->major_version == 2 && version->minor_version < 1)) {
        Log::warning(lcMouse,
                     QStringLiteral("The X server has no XInput 2.1: the mouse-button trigger is "
                                    "unavailable"));
        std::free(version);
        return;
    }
    std::free(version);
    // Set only once the version has passed, since a nonzero opcode is what makes isConnected()
    // true.
    m_inputOpcode = extension->major_opcode;
    m_connection->setEventHandler([this](const xcb_generic_event_t *event,
                                         const xcb_generic_event_t *) { handleEvent(event); });
}

XInputMouseMonitor::~XInputMouseMonitor()
{
    if (m_selected)
        selectRawEvents(false);
}

bool XInputMouseMonitor::isConnected() const
{
    return m_connection->isValid() && m_inputOpcode != 0;
}

bool XInputMouseMonitor::isOtherButton(int buttonNumber)
{
    // X numbers left 1, right 3 and the scroll directions 4 to 7, so 2 (middle) and 8 upward
    // remain.
    return buttonNumber == 2 || buttonNumber >= 8;
}

GlobalMouseMonitor::Token XInputMouseMonitor::addMonitor(EventKind kind, Handler handler)
{
    const Token token = m_nextToken++;
    m_monitors.insert(token, Monitor{kind, std::move(handler)});
    // m_selected changes only when the request succeeds, so after a failure the next addMonitor()
    // tries again.
    if (!m_selected && isConnected())
        selectRawEvents(true);
    return token;
}

void XInputMouseMonitor::removeMonitor(Token token)
{
    m_monitors.remove(token);
    if (m_monitors.isEmpty() && m_selected)
        selectRawEvents(false);
}

void XInputMouseMonitor::selectRawEvents(bool enabled)
{
    if (!isConnected())
        return;
    // The request reads the mask words directly behind the header, so both sit in one struct;
    // mask_len counts 32-bit words.
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection;
    // Master devices only: asking for the physical devices as well would report one click twice.
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask = enabled ? (XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
                                | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE)
                             : 0;
    const uint8_t error = m_connection->check(xcb_input_xi_select_events_checked(
            m_connection->get(), m_connection->rootWindow(), 1, &selection.head));
    if (error) {
        Log::warning(lcMouse,
                     QStringLiteral("Selecting raw button events failed (X error %1)").arg(error));
        return;
    }
    m_selected = enabled;
}

void XInputMouseMonitor::handleEvent(const xcb_generic_event_t *event)
{
    // The top bit marks events made with SendEvent and is masked off. XInput2 events arrive as
    // generic events, told apart by the extension's opcode and then by event_type.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return;
    // Raw press and release share one layout, so this cast serves both.
    const auto *raw = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
    if (raw->extension != m_inputOpcode)
        return;
    EventKind kind;
    if (raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
        kind = EventKind::otherMouseDown;
    else if (raw->event_type == XCB_INPUT_RAW_BUTTON_RELEASE)
        kind = EventKind::otherMouseUp;
    else
        return;
    const int button = int(raw->detail);
    if (!isOtherButton(button) || (raw->flags & XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED))
        return;
    // Tested last because it costs round trips to the server.
    if (pointerIsOverOwnWindow())
        return;

    QList<Handler> handlers;
    for (const Monitor &monitor : std::as_const(m_monitors)) {
        if (monitor.kind == kind)
            handlers.append(monitor.handler);
    }
    // Copies: a handler may add or remove monitors.
    for (const Handler &handler : std::as_const(handlers))
        handler(button);
}

bool XInputMouseMonitor::pointerIsOverOwnWindow() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QSet<xcb_window_t> own;
    for (QWindow *window : QGuiApplication::allWindows()) {
        // handle() is tested first, since winId() would create the platform window of a QWindow
        // that has none yet.
        if (window->handle() && window->isVisible())
            own.insert(xcb_window_t(window->winId()));
    }
    if (own.isEmpty())
        return false;

    // Down the stack of windows under the pointer: root, the window manager's frame, the client.
    // The server skips a window whose input shape is empty, so one that lets clicks through
    // (the idle pill) is not ours here: a press over it belongs to the window beneath.
    xcb_connection_t *connection = m_connection->get();
    xcb_window_t window = m_connection->rootWindow();
    // With a frame around our window, the query on the root returns the frame and the query on the
    // frame returns our window, found at depth 1. The limit of 8 bounds the number of round trips.
    for (int depth = 0; depth < 8 && window != XCB_WINDOW_NONE; ++depth) {
        xcb_query_pointer_reply_t *pointer =
                xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr);
        if (!pointer)
            return false;
        window = pointer->child;
        std::free(pointer);
        if (own.contains(window))
            return true;
    }
    return false;
}
