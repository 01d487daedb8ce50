#include "DesktopWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

struct DesktopWindows::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_NONE;

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return value;
    }

    QByteArray property(xcb_window_t window, const char *name, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, atom(name), type, 0, 4096),
                nullptr);
        QByteArray bytes;
        if (reply)
            bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return bytes;
    }

    void sendToRoot(xcb_window_t window, const char *message, quint32 data0, quint32 data1)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(message);
        event.data.data32[0] = data0;
        event.data.data32[1] = data1;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
    }
};

DesktopWindows::DesktopWindows() : d(new Private)
{
    int screenNumber = 0;
    d->connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(d->connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(d->connection));
    for (int index = 0; index < screenNumber && screens.rem; ++index)
        xcb_screen_next(&screens);
    if (screens.rem)
        d->root = screens.data->root;
}

DesktopWindows::~DesktopWindows()
{
    xcb_disconnect(d->connection);
    delete d;
}

bool DesktopWindows::isValid() const
{
    return !xcb_connection_has_error(d->connection) && d->root != XCB_NONE;
}

QList<DesktopWindows::Window> DesktopWindows::clients(qint64 processId)
{
    QList<Window> windows;
    if (!isValid())
        return windows;
    const QByteArray list = d->property(d->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    const auto *ids = reinterpret_cast<const quint32 *>(list.constData());
    for (qsizetype index = 0; index < list.size() / 4; ++index) {
        Window window;
        window.id = ids[index];
        window.title =
                QString::fromUtf8(d->property(window.id, "_NET_WM_NAME", d->atom("UTF8_STRING")));
        const QByteArray pid = d->property(window.id, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (pid.size() == 4)
            window.processId = *reinterpret_cast<const quint32 *>(pid.constData());
        if (processId < 0 || window.processId == processId)
            windows.append(window);
    }
    return windows;
}

QList<DesktopWindows::Window> DesktopWindows::withTitle(const QString &title, qint64 processId)
{
    QList<Window> windows = clients(processId);
    windows.removeIf([&title](const Window &window) { return window.title != title; });
    return windows;
}

quint32 DesktopWindows::activeWindow()
{
    if (!isValid())
        return 0;
    const QByteArray value = d->property(d->root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return value.size() == 4 ? *reinterpret_cast<const quint32 *>(value.constData()) : 0;
}

QRect DesktopWindows::geometry(quint32 window)
{
    if (!isValid())
        return {};
    xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(d->connection, xcb_get_geometry(d->connection, window), nullptr);
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            d->connection, xcb_translate_coordinates(d->connection, window, d->root, 0, 0), nullptr);
    QRect rect;
    if (geometry && origin)
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return rect;
}

void DesktopWindows::requestClose(quint32 window)
{
    if (isValid())
        d->sendToRoot(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

void DesktopWindows::requestActivation(quint32 window)
{
    if (isValid())
        d->sendToRoot(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
}
