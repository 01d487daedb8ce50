/*
 * Opens an X11 connection and feeds its events to one handler from Qt's event loop. dispatch()
 * runs when the socket becomes readable and before the loop sleeps; it drains xcb's queue into a
 * batch and hands over each event with its successor. Without a display the object still exists,
 * but isValid() is false and flush() and check() do nothing.
 */
#include "platform/x11/XcbConnection.h"

#include "support/Logging.h"

#include <QAbstractEventDispatcher>
#include <QList>
#include <QSocketNotifier>

#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(lcX11, "Vexlo.x11")

} // namespace

XcbConnection::XcbConnection(QObject *parent) : QObject(parent)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() returns an object even when it fails, and that object must be released too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        Log::warning(lcX11,
                     QStringLiteral("No X11 display could be reached (DISPLAY=\"%1\"): global "
                                    "shortcuts and the mouse-button trigger are unavailable")
                             .arg(qEnvironmentVariable("DISPLAY")));
        return;
    }
    m_connection = connection;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // A DISPLAY of ":0.1" gives screen number 1, so one step leads from the first root to the
    // second.
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index)
        xcb_screen_next(&screens);
    if (screens.rem > 0)
        m_root = screens.data->root;

    m_notifier =
            new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbConnection::dispatch);
    // A reply read from the socket may bring events along, which the notifier no longer sees.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &XcbConnection::dispatch);
}

XcbConnection::~XcbConnection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XcbConnection::isValid() const
{
    return m_connection && !xcb_connection_has_error(m_connection);
}

void XcbConnection::flush()
{
    if (m_connection)
        xcb_flush(m_connection);
}

uint8_t XcbConnection::check(xcb_void_cookie_t cookie)
{
    if (!isValid())
        return 0;
    // Waits for the server, and needs the cookie of a "_checked" request. Events read meanwhile
    // stay queued for dispatch().
    xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
    if (!error)
        return 0;
    const uint8_t code = error->error_code;
    std::free(error);
    return code;
}

void XcbConnection::dispatch()
{
    // A handler that runs a nested event loop would get here again; the flag keeps later events
    // from overtaking the current batch.
    if (!isValid() || m_dispatching)
        return;
    m_dispatching = true;
    QList<xcb_generic_event_t *> events;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        events.append(event);
    // Handlers may send requests; events read meanwhile are taken in the next round.
    for (qsizetype index = 0; index < events.size(); ++index) {
        const xcb_generic_event_t *next =
                index + 1 < events.size() ? events.at(index + 1) : nullptr;
        // Response type 0 is the error of an unchecked request, not an event.
        if (m_handler && events.at(index)->response_type != 0)
            m_handler(events.at(index), next);
    }
    // Freed only after the loop, as each event is also passed as the "next" of the one before.
    // Handlers must not keep the pointers.
    for (xcb_generic_event_t *event : std::as_const(events))
        std::free(event);
    m_dispatching = false;
    // Tested after the loop because handleBrokenConnection() destroys the handler, which must not
    // be running then.
    if (xcb_connection_has_error(m_connection))
        handleBrokenConnection();
}

void XcbConnection::handleBrokenConnection()
{
    Log::warning(lcX11, QStringLiteral("The connection to the X11 display broke"));
    // A closed socket stays readable and would wake the event loop again and again.
    m_notifier->setEnabled(false);
    m_handler = nullptr;
}
