/*
 * Finds the application behind an X window and reports it as a snapshot. Both public methods lock
 * the shared connection, make sure it is open, and then query the server through helpers that rely
 * on that lock being held. current() picks one window, from the window manager's property or else
 * from the input focus, while openApplications() walks the client list. Each window goes to
 * describe(), which tries the application id properties, then the desktop entry for the window
 * class, then the bare class name.
 */
#include "platform/x11/WorkspaceActiveApplication.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/X11Connection.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Bounds the recursion down the window tree; the climb from the focused window may take four times
// as many steps, 32.
constexpr int maximumTreeDepth = 8;

X11Connection &sharedConnection()
{
    static X11Connection connection;
    return connection;
}

QString utf8Property(X11Connection &x11, xcb_window_t window, const char *name)
{
    const std::optional<QByteArray> bytes = x11.property(window, x11.atom(name));
    if (!bytes)
        return {};
    QByteArray value = *bytes;
    // Zero bytes at the end would otherwise become part of the string and hide a ".desktop" ending
    // from describe().
    while (value.endsWith('\0'))
        value.chop(1);
    return QString::fromUtf8(value).trimmed();
}

bool isClientWindow(X11Connection &x11, xcb_window_t window)
{
    // Only the presence of the property counts, whatever state it holds.
    return x11.property(window, x11.atom("WM_STATE")).has_value();
}

struct Tree
{
    xcb_window_t parent = XCB_NONE;
    QList<xcb_window_t> children;
};

std::optional<Tree> queryTree(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_query_tree_reply_t *reply =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!reply)
        return std::nullopt;
    Tree tree;
    tree.parent = reply->parent;
    const xcb_window_t *children = xcb_query_tree_children(reply);
    for (int index = 0; index < xcb_query_tree_children_length(reply); ++index)
        tree.children.append(children[index]);
    // The children array lies inside the reply, so it must be copied before this.
    std::free(reply);
    return tree;
}

// The client window (the one with WM_STATE) at or below a window manager's frame.
xcb_window_t clientBelow(X11Connection &x11, xcb_window_t window, int depth)
{
    if (isClientWindow(x11, window))
        return window;
    if (depth >= maximumTreeDepth)
        return XCB_NONE;
    const std::optional<Tree> tree = queryTree(x11.connection(), window);
    if (!tree)
        return XCB_NONE;
    // The search goes depth first and ends at the first client found.
    for (const xcb_window_t child : tree->children) {
        if (const xcb_window_t client = clientBelow(x11, child, depth + 1))
            return client;
    }
    return XCB_NONE;
}

// The top-level window that holds the input focus.
xcb_window_t focusedTopLevel(X11Connection &x11)
{
    xcb_connection_t *connection = x11.connection();
    xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return XCB_NONE;
    xcb_window_t window = reply->focus;
    std::free(reply);
    // None and PointerRoot name no window.
    if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == x11.root())
        return XCB_NONE;
    // The focus may sit on a window deep inside the application, so this climbs until it meets a
    // client window or a direct child of the root.
    for (int depth = 0; depth < maximumTreeDepth * 4; ++depth) {
        if (isClientWindow(x11, window))
            return window;
        const std::optional<Tree> tree = queryTree(connection, window);
        if (!tree)
            return XCB_NONE;
        if (tree->parent == x11.root() || tree->parent == XCB_NONE) {
            // A frame, or an application without a window manager's WM_STATE.
            const xcb_window_t client = clientBelow(x11, window, 0);
            // With no client below, the top window itself is still the best answer, and describe()
            // can read its properties.
            return client ? client : window;
        }
        window = tree->parent;
    }
    return XCB_NONE;
}

xcb_window_t frontmostWindow(X11Connection &x11)
{
    const std::optional<quint32> active =
            x11.cardinalProperty(x11.root(), x11.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    // A missing property and a window of 0 are treated alike: both fall back to the input focus.
    if (active && *active != XCB_NONE)
        return *active;
    return focusedTopLevel(x11);
}

// The application behind a client window, as the frontmost reader names it.
ActiveApplicationSnapshot describe(X11Connection &x11, xcb_window_t window)
{
    ActiveApplicationSnapshot snapshot;
    snapshot.windowIdentifier = window;

    const std::optional<quint32> pid =
            x11.cardinalProperty(window, x11.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    // A window that names neither (or is gone already) tells us nothing of an application.
    const std::optional<QByteArray> windowClass = x11.property(window, XCB_ATOM_WM_CLASS);
    if (!pid && !windowClass)
        return snapshot;
    // A window with a class but no process id gets -1, so the rest of the snapshot can still be
    // filled in.
    snapshot.processIdentifier = pid ? qint32(*pid) : -1;

    // WM_CLASS holds the instance and the class, each ended by a zero byte.
    const QList<QByteArray> classParts =
            windowClass ? windowClass->split('\0') : QList<QByteArray>();
    // The bytes "editor\0Editor\0" split into "editor", "Editor" and an empty part. value()
    // returns an empty array for an index that is not there, so a missing or short property needs
    // no check.
    const QString instanceName = QString::fromLocal8Bit(classParts.value(0));
    const QString className = QString::fromLocal8Bit(classParts.value(1));
    const QString fallbackName = className.isEmpty() ? instanceName : className;

    DesktopEntryIndex &entries = DesktopEntryIndex::shared();
    // The first property with a non-empty id decides and ends the search, even when no desktop
    // entry is found for it. The id then stays the identifier, and the name comes from the window
    // class if there is one.
    for (const char *idProperty : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        QString id = utf8Property(x11, window, idProperty);
        if (id.endsWith(QLatin1String(".desktop")))
            id.chop(int(qstrlen(".desktop")));
        if (id.isEmpty())
            continue;
        snapshot.bundleIdentifier = id;
        const std::optional<DesktopEntryIndex::Entry> entry = entries.entryForId(id);
        if (entry && !entry->name().isEmpty())
            snapshot.localizedName = entry->name();
        else if (!fallbackName.isEmpty())
            snapshot.localizedName = fallbackName;
        return snapshot;
    }
    if (const std::optional<DesktopEntryIndex::Entry> entry =
                entries.entryForWindowClass(instanceName, className)) {
        snapshot.bundleIdentifier = entry->id;
        snapshot.localizedName = entry->name().isEmpty() ? fallbackName : entry->name();
        return snapshot;
    }
    // A window with a process id but no usable class leaves here without an identifier, and
    // openApplications() skips it.
    if (!fallbackName.isEmpty()) {
        snapshot.bundleIdentifier = fallbackName;
        snapshot.localizedName = fallbackName;
    }
    return snapshot;
}

} // namespace

ActiveApplicationSnapshot WorkspaceActiveApplication::current() const
{
    X11Connection &x11 = sharedConnection();
    // The lock is held until return, so it covers every request that describe() makes.
    QMutexLocker locker(&x11.lock());
    // This must come before root() is read: connection() opens or reopens the connection and sets
    // the root window while doing so.
    if (!x11.connection())
        return {};
    const xcb_window_t window = frontmostWindow(x11);
    if (window == XCB_NONE)
        return {};
    return describe(x11, window);
}

QList<ActiveApplicationSnapshot> WorkspaceActiveApplication::openApplications() const
{
    X11Connection &x11 = sharedConnection();
    QMutexLocker locker(&x11.lock());
    QList<ActiveApplicationSnapshot> applications;
    if (!x11.connection())
        return applications;
    const std::optional<QByteArray> list =
            x11.property(x11.root(), x11.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (!list)
        return applications;
    // Each window id takes four bytes and an incomplete one at the end is dropped: 10 bytes give 2
    // windows.
    const qsizetype count = list->size() / qsizetype(sizeof(quint32));
    for (qsizetype index = 0; index < count; ++index) {
        quint32 window = 0;
        // Copying the bytes avoids assuming that the array is aligned for a quint32.
        std::memcpy(&window, list->constData() + index * sizeof(quint32), sizeof(quint32));
        ActiveApplicationSnapshot application = describe(x11, window);
        if (!application.bundleIdentifier)
            continue;
        // The first window listed for an identifier wins, so the window and process ids kept are
        // those of that window.
        const bool known =
                std::any_of(applications.cbegin(), applications.cend(), [&](const auto &other) {
                    return other.bundleIdentifier == application.bundleIdentifier;
                });
        if (!known)
            applications.append(std::move(application));
    }
    return applications;
}
