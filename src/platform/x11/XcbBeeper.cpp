/*
 * Rings the X11 bell on Qt's connection, looked up anew for each beep; without that connection the
 * factory hands out a CountingBeeper instead.
 */
#include "platform/x11/XcbBeeper.h"

#include "hotkey/CountingBeeper.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::unique_ptr<Beeper> XcbBeeper::forThisPlatform(QObject *parent)
{
    if (qtConnection())
        return std::make_unique<XcbBeeper>(parent);
    return std::make_unique<CountingBeeper>(parent);
}

void XcbBeeper::beep()
{
    // 0: the volume the user set for the bell. Nothing is waited for.
    if (xcb_connection_t *connection = qtConnection()) {
        xcb_bell(connection, 0);
        // Without the flush the request could wait in xcb's buffer until other traffic sends it.
        xcb_flush(connection);
    }
}
