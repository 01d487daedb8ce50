/*
 * Watches the raw X events that Qt receives and records each request for the clipboard's text. The
 * constructor resolves the selection and the text formats to atoms once, so the event filter only
 * compares numbers and makes no round trip per event. A match raises the count and restarts the
 * timer that sinceLastFetch() reads.
 */
#include "platform/x11/ClipboardFetchMonitor.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
            nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

ClipboardFetchMonitor &ClipboardFetchMonitor::shared()
{
    // The application object must exist at the first call, because the filter is installed on it
    // right here.
    static ClipboardFetchMonitor *monitor = [] {
        auto *created = new ClipboardFetchMonitor;
        QCoreApplication::instance()->installNativeEventFilter(created);
        return created;
    }();
    return *monitor;
}

ClipboardFetchMonitor::ClipboardFetchMonitor()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    m_clipboard = internAtom(connection, "CLIPBOARD");
    // The text forms Qt offers for text/plain.
    for (const QByteArray &name :
         {QByteArray("UTF8_STRING"), QByteArray("STRING"), QByteArray("TEXT"),
          QByteArray("COMPOUND_TEXT"), QByteArray("text/plain"),
          QByteArray("text/plain;charset=utf-8")}) {
        // A failed lookup gives 0, which is kept out of the set so that it can never match a
        // target.
        if (const xcb_atom_t atom = internAtom(connection, name))
            m_textTargets.insert(atom);
    }
}

std::optional<qint64> ClipboardFetchMonitor::sinceLastFetch() const
{
    if (!m_lastFetch.isValid())
        return std::nullopt;
    return m_lastFetch.elapsed();
}

bool ClipboardFetchMonitor::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Without an X11 connection the constructor left m_clipboard at 0, and every event is passed
    // over.
    if (!m_clipboard || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events another client sent with SendEvent; masking it leaves the event
    // type.
    if ((event->response_type & ~0x80) != XCB_SELECTION_REQUEST)
        return false;
    const auto *request = static_cast<const xcb_selection_request_event_t *>(message);
    if (request->selection == m_clipboard && m_textTargets.contains(request->target)) {
        ++m_count;
        m_lastFetch.start();
    }
    return false; // Qt answers the request as always
}
