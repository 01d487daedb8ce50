/*
 * Wraps an xcb connection with cached atoms and synchronous property reads. Requests go through
 * connection(), which opens an owned connection on demand and replaces it after an error, but only
 * checks a borrowed one. Closing clears the root and the atoms together with the pointer, because
 * none of them may be carried over to another server session.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace {

xcb_window_t rootOf(xcb_connection_t *connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // When the number is beyond the last screen, rem reaches 0 and the result is XCB_NONE.
    for (int index = 0; index < screenNumber && screens.rem; ++index)
        xcb_screen_next(&screens);
    return screens.rem ? screens.data->root : xcb_window_t(XCB_NONE);
}

} // namespace

X11Connection::X11Connection(xcb_connection_t *borrowed, int screenNumber)
    : m_connection(borrowed),
      m_root(borrowed ? rootOf(borrowed, screenNumber) : xcb_window_t(XCB_NONE)),
      m_screenNumber(screenNumber), m_borrowed(true)
{ }

X11Connection *X11Connection::ofQt()
{
    static X11Connection *connection = nullptr;
    // Only success is remembered; a call made before Qt has its connection returns null, and a
    // later one tries again.
    if (connection)
        return connection;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    // Qt's windows live on the display's default screen.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    // A dot counts only after the last colon: ":0.1" gives screen 1, while "my.host:0" gives 0
    // because its dot belongs to the host name.
    const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
    connection = new X11Connection(x11->connection(), screen);
    return connection;
}

X11Connection::~X11Connection()
{
    disconnect();
}

void X11Connection::disconnect()
{
    // A borrowed connection is only forgotten, since closing it is up to its owner.
    if (m_connection && !m_borrowed)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_root = XCB_NONE;
    m_atoms.clear();
}

xcb_connection_t *X11Connection::connection()
{
    if (m_borrowed)
        return m_connection && !xcb_connection_has_error(m_connection) ? m_connection : nullptr;
    if (m_connection && xcb_connection_has_error(m_connection))
        disconnect();
    if (m_connection)
        return m_connection;
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect() returns an object even on failure, and it has to be released this way.
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_window_t root = rootOf(connection, screenNumber);
    if (root == XCB_NONE) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The members are set only after both checks, so a failed attempt leaves the object closed and
    // the next call tries afresh.
    m_connection = connection;
    m_root = root;
    m_screenNumber = screenNumber;
    return m_connection;
}

xcb_atom_t X11Connection::atom(const char *name)
{
    const QByteArray key(name);
    // An atom keeps its number as long as the server runs, so each name costs one round trip.
    // Failures are not stored and are asked again.
    if (const auto known = m_atoms.constFind(key); known != m_atoms.cend())
        return known.value();
    xcb_connection_t *connection = this->connection();
    if (!connection)
        return XCB_ATOM_NONE;
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(key.size()), key.constData()),
            nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    m_atoms.insert(key, atom);
    return atom;
}

std::optional<QByteArray> X11Connection::property(xcb_window_t window, xcb_atom_t property,
                                                  xcb_atom_t type)
{
    xcb_connection_t *connection = this->connection();
    if (!connection || window == XCB_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    // Long enough for any name or id; the length is counted in 32-bit units.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> value;
    // On a type mismatch the server reports the actual type with no data; this check turns that
    // into none. A property that exists but is empty gives an empty array instead.
    if (reply->type != XCB_ATOM_NONE && (type == XCB_GET_PROPERTY_TYPE_ANY || reply->type == type)) {
        const int length = xcb_get_property_value_length(reply);
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), length);
    }
    std::free(reply);
    return value;
}

std::optional<quint32> X11Connection::cardinalProperty(xcb_window_t window, xcb_atom_t property,
                                                       xcb_atom_t type)
{
    const std::optional<QByteArray> bytes = this->property(window, property, type);
    // Fewer than four bytes count as no value; of a longer list only the first value is returned.
    if (!bytes || bytes->size() < int(sizeof(quint32)))
        return std::nullopt;
    quint32 value = 0;
    std::memcpy(&value, bytes->constData(), sizeof value);
    return value;
}
