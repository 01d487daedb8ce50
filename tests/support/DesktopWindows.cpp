/*
 * Answers questions about windows, and plays user input, over a private xcb connection to the X
 * server. The private struct holds the connection and the root window and turns each question into
 * a request followed by a blocking wait for its reply; the public methods check isValid() and fall
 * back to an empty answer when it fails. What the window manager knows is read from window
 * properties, while tree, geometry, shape and focus are asked of the server itself. Pointer input
 * goes through XTest, and closing or activating is a client message to the root window, which the
 * window manager acts on in its own time.
 */
#include "DesktopWindows.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

struct DesktopWindows::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_NONE;

    // Passing 0 for only_if_exists makes the server create a name it does not know yet, so
    // XCB_NONE comes back only when the request itself fails. Nothing is cached: each call costs a
    // round trip.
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
        return property(window, atom(name), type);
    }

    // Reads at most 4096 32-bit units, which is 16384 bytes or 4096 window ids; anything beyond
    // that is left out. A missing property, a property of another type and a failed request all
    // give an empty array, so callers judge the answer by its size.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, property, type, 0, 4096),
                nullptr);
        QByteArray bytes;
        if (reply)
            bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return bytes;
    }

    // The list holds one 4-byte atom per entry: 12 bytes give three names. An atom whose name
    // cannot be fetched is skipped, so the result can be shorter than the list.
    QStringList atomNames(const QByteArray &list)
    {
        QStringList names;
        const auto *atoms = reinterpret_cast<const xcb_atom_t *>(list.constData());
        for (qsizetype index = 0; index < list.size() / 4; ++index) {
            xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(
                    connection, xcb_get_atom_name(connection, atoms[index]), nullptr);
            if (reply)
                names.append(QString::fromLatin1(xcb_get_atom_name_name(reply),
                                                 xcb_get_atom_name_name_length(reply)));
            std::free(reply);
        }
        return names;
    }

    // A window that vanishes meanwhile or lacks the properties still yields an entry, with an
    // empty title and process id -1. Such an entry passes when no process is asked for, but not a
    // filter on a real process id.
    DesktopWindows::Window describe(xcb_window_t id)
    {
        DesktopWindows::Window window;
        window.id = id;
        window.title = QString::fromUtf8(property(id, "_NET_WM_NAME", atom("UTF8_STRING")));
        const QByteArray pid = property(id, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (pid.size() == 4)
            window.processId = *reinterpret_cast<const quint32 *>(pid.constData());
        return window;
    }

    // A round trip: everything sent before has been handled by the server.
    void sync()
    {
        // The server answers requests of one connection in order, so this reply proves that the
        // earlier ones are done. The focus itself is of no interest and is dropped.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // For motion, detail 0 means that the position is absolute on the root window. For buttons,
    // detail is the button number and the position has no effect, so the pointer has to be moved
    // beforehand.
    void fakeInput(uint8_t type, uint8_t detail, const QPoint &position = {})
    {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, root, int16_t(position.x()),
                            int16_t(position.y()), 0);
        sync();
    }

    // The event goes to the root window, and its window field names the window that is meant. The
    // two substructure masks are how it reaches the window manager, which listens with them on the
    // root. It is only flushed, not awaited: the effect comes later, so a caller has to wait for
    // it.
    void sendToRoot(xcb_window_t window, const char *message, quint32 data0, quint32 data1)
    {
        xcb_client_message_event_t event;
        // Only two of the five data words are filled in below; clearing the event first sends the
        // rest as zero instead of stray memory.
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
    // xcb_connect returns a connection object even on failure, so the error has to be asked for.
    // Returning here leaves the root at XCB_NONE, and isValid() then reports false.
    if (xcb_connection_has_error(d->connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(d->connection));
    // Steps to the screen that the display name selects: number 0 takes no step, number 1 takes
    // one. If the server has fewer screens, rem reaches 0 and the root stays XCB_NONE.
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
    // A connection error is permanent in xcb, so once the server is lost this stays false for the
    // rest of the object's life.
    return !xcb_connection_has_error(d->connection) && d->root != XCB_NONE;
}

// Keeps the order of the window manager's list. A negative process id turns the filter off.
QList<DesktopWindows::Window> DesktopWindows::clients(qint64 processId)
{
    QList<Window> windows;
    if (!isValid())
        return windows;
    const QByteArray list = d->property(d->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    const auto *ids = reinterpret_cast<const quint32 *>(list.constData());
    for (qsizetype index = 0; index < list.size() / 4; ++index) {
        const Window window = d->describe(ids[index]);
        if (processId < 0 || window.processId == processId)
            windows.append(window);
    }
    return windows;
}

// Override-redirect windows are missing from the window manager's client list, so the direct
// children of the root are searched instead.
QList<DesktopWindows::Window> DesktopWindows::unmanagedWithTitle(const QString &title,
                                                                 qint64 processId)
{
    QList<Window> windows;
    if (!isValid())
        return windows;
    xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(d->connection, xcb_query_tree(d->connection, d->root), nullptr);
    if (!tree)
        return windows;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int index = 0; index < xcb_query_tree_children_length(tree); ++index) {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                d->connection, xcb_get_window_attributes(d->connection, children[index]), nullptr);
        // Viewable means that the window and its ancestors are mapped. A window destroyed since
        // the tree was read has no attributes and counts as not shown.
        const bool shown = attributes && attributes->override_redirect
                && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!shown)
            continue;
        const Window window = d->describe(children[index]);
        if (window.title == title && (processId < 0 || window.processId == processId))
            windows.append(window);
    }
    std::free(tree);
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
    // The server gives a window's position relative to its parent, which is often a frame of the
    // window manager. Only the size is taken from here; the position comes from translating the
    // window's own corner to the root. A client at (4, 28) in a borderless frame at (100, 50) thus
    // lies at (104, 78).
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

QStringList DesktopWindows::states(quint32 window)
{
    return isValid() ? d->atomNames(d->property(window, "_NET_WM_STATE", XCB_ATOM_ATOM))
                     : QStringList();
}

std::optional<quint32> DesktopWindows::desktop(quint32 window)
{
    const QByteArray value =
            isValid() ? d->property(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) : QByteArray();
    // An absent property must not read as 0, since 0 is the number of the first desktop.
    if (value.size() != 4)
        return std::nullopt;
    return *reinterpret_cast<const quint32 *>(value.constData());
}

std::optional<bool> DesktopWindows::acceptsInput(quint32 window)
{
    if (!isValid())
        return std::nullopt;
    const QByteArray hints = d->property(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    // Nothing is read through this pointer before the size test below has passed; that test stands
    // first in the condition because an empty property has no flags word.
    const auto *words = reinterpret_cast<const quint32 *>(hints.constData());
    // The first word holds the flags; InputHint (1) says the second one counts.
    if (hints.size() < 8 || !(words[0] & 1))
        return std::nullopt;
    return words[1] != 0;
}

QStringList DesktopWindows::protocols(quint32 window)
{
    return isValid() ? d->atomNames(d->property(window, "WM_PROTOCOLS", XCB_ATOM_ATOM))
                     : QStringList();
}

bool DesktopWindows::isOverrideRedirect(quint32 window)
{
    if (!isValid())
        return false;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            d->connection, xcb_get_window_attributes(d->connection, window), nullptr);
    const bool overrideRedirect = attributes && attributes->override_redirect;
    std::free(attributes);
    return overrideRedirect;
}

// Returns 0 when the connection has failed or the window no longer exists.
int DesktopWindows::depth(quint32 window)
{
    if (!isValid())
        return 0;
    xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(d->connection, xcb_get_geometry(d->connection, window), nullptr);
    const int depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    return depth;
}

std::optional<QRegion> DesktopWindows::boundingShape(quint32 window)
{
    if (!isValid())
        return std::nullopt;
    // The extents are asked first because the rectangles alone cannot tell: for an unshaped window
    // the server returns its plain rectangle. An empty region therefore differs from none, as it
    // belongs to a window that is shaped.
    xcb_shape_query_extents_reply_t *extents = xcb_shape_query_extents_reply(
            d->connection, xcb_shape_query_extents(d->connection, window), nullptr);
    const bool shaped = extents && extents->bounding_shaped;
    std::free(extents);
    if (!shaped)
        return std::nullopt;
    xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(
            d->connection, xcb_shape_get_rectangles(d->connection, window, XCB_SHAPE_SK_BOUNDING),
            nullptr);
    QRegion region;
    if (reply) {
        const xcb_rectangle_t *rectangles = xcb_shape_get_rectangles_rectangles(reply);
        for (int index = 0; index < xcb_shape_get_rectangles_rectangles_length(reply); ++index)
            region += QRect(rectangles[index].x, rectangles[index].y, rectangles[index].width,
                            rectangles[index].height);
    }
    std::free(reply);
    return region;
}

quint32 DesktopWindows::windowUnderPointer()
{
    if (!isValid())
        return 0;
    xcb_window_t window = d->root;
    // Each query names only the direct child that holds the pointer, so the walk goes down one
    // level at a time, say root, frame, client, until there is no child. With the pointer over the
    // bare background the root itself is returned; a failed query ends the walk at the last window
    // reached.
    for (;;) {
        xcb_query_pointer_reply_t *pointer = xcb_query_pointer_reply(
                d->connection, xcb_query_pointer(d->connection, window), nullptr);
        const xcb_window_t child = pointer ? pointer->child : xcb_window_t(XCB_NONE);
        std::free(pointer);
        if (child == XCB_NONE)
            return window;
        window = child;
    }
}

bool DesktopWindows::contains(quint32 ancestor, quint32 window)
{
    // Climbs from the window through its parents, so a window contains itself. The root's parent
    // is XCB_NONE, which ends the loop, as does a window that has vanished.
    while (isValid() && window != XCB_NONE) {
        if (window == ancestor)
            return true;
        xcb_query_tree_reply_t *tree =
                xcb_query_tree_reply(d->connection, xcb_query_tree(d->connection, window), nullptr);
        window = tree ? tree->parent : xcb_window_t(XCB_NONE);
        std::free(tree);
    }
    return false;
}

quint32 DesktopWindows::inputFocus()
{
    if (!isValid())
        return 0;
    xcb_get_input_focus_reply_t *focus =
            xcb_get_input_focus_reply(d->connection, xcb_get_input_focus(d->connection), nullptr);
    // The server may also answer 0 for no focus or 1 for focus that follows the pointer; neither
    // is the id of a real window.
    const quint32 window = focus ? focus->focus : 0;
    std::free(focus);
    return window;
}

void DesktopWindows::movePointer(const QPoint &position)
{
    if (isValid())
        d->fakeInput(XCB_MOTION_NOTIFY, 0, position);
}

void DesktopWindows::click(const QPoint &position)
{
    if (!isValid())
        return;
    // The button events carry no position of their own and land wherever the pointer is, so the
    // motion has to come first.
    d->fakeInput(XCB_MOTION_NOTIFY, 0, position);
    d->fakeInput(XCB_BUTTON_PRESS, 1);
    d->fakeInput(XCB_BUTTON_RELEASE, 1);
}

void DesktopWindows::drag(const QPoint &from, const QPoint &to)
{
    if (!isValid())
        return;
    d->fakeInput(XCB_MOTION_NOTIFY, 0, from);
    d->fakeInput(XCB_BUTTON_PRESS, 1);
    // In steps, as a hand moves.
    constexpr int steps = 8;
    // Multiplying before dividing makes the last step land exactly on the target. From x = 0 to x
    // = 100 the first step gives 100 * 1 / 8 = 12.5, rounded to 13, the second 25 and the eighth
    // 100.
    for (int step = 1; step <= steps; ++step)
        d->fakeInput(XCB_MOTION_NOTIFY, 0, from + (to - from) * step / steps);
    d->fakeInput(XCB_BUTTON_RELEASE, 1);
}

void DesktopWindows::requestClose(quint32 window)
{
    // For this message the time comes first and the source second; 2 marks a request made by the
    // user through a pager or similar tool.
    if (isValid())
        d->sendToRoot(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

void DesktopWindows::requestActivation(quint32 window)
{
    // Here the order is the reverse of the close message: source first, then time. Swapping them
    // would make the window manager misread the request.
    if (isValid())
        d->sendToRoot(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
}
