/*
 * Sends a copy or paste shortcut as XTEST requests over one connection kept for the whole process.
 * send() looks up the keycodes, queues the modifier presses, the key and the releases in reverse
 * order, then flushes once without waiting for replies. It holds the connection's lock throughout,
 * so shortcuts sent from several threads do not interleave.
 */
#include "platform/x11/XTestKeyboard.h"

#include "platform/x11/X11Connection.h"
#include "support/Logging.h"

#include <QList>
#include <QMutexLocker>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(lcPostKeystroke, "Vexlo.postKeystroke")

// How long the key stays down before its release, in milliseconds.
constexpr quint32 keyHoldMs = 20;

X11Connection &sharedConnection()
{
    // Opened by the first send(); C++ makes this initialisation safe against concurrent first
    // calls.
    static X11Connection connection;
    return connection;
}

bool hasXTest(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_test_id);
    return extension && extension->present;
}

// The first keycode that yields the keysym, preferring one where it needs no modifier.
xcb_keycode_t keycodeFor(xcb_key_symbols_t *symbols, xcb_keysym_t keysym)
{
    // The list ends with XCB_NO_SYMBOL and must be freed by the caller.
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (!codes)
        return XCB_NO_SYMBOL;
    xcb_keycode_t chosen = codes[0];
    for (xcb_keycode_t *code = codes; *code != XCB_NO_SYMBOL; ++code) {
        // Column 0 is the symbol without modifiers. If keycodes 20 and 55 both yield the keysym
        // but only 55 does so in column 0, 55 is chosen; if neither does, 20 stays.
        if (xcb_key_symbols_get_keysym(symbols, *code, 0) == keysym) {
            chosen = *code;
            break;
        }
    }
    std::free(codes);
    return chosen;
}

} // namespace

bool XTestKeyboard::send(Shortcut shortcut)
{
    X11Connection &x11 = sharedConnection();
    QMutexLocker locker(&x11.lock());
    // Read and written under the lock; it limits the explanation to once per process.
    static bool waylandExplained = false;
    if (!waylandExplained && qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")) {
        waylandExplained = true;
        Log::warning(lcPostKeystroke, QStringLiteral("This is a Wayland session: synthetic paste and copy keys "
                                                     "reach only X11 (XWayland) applications"));
    }
    xcb_connection_t *connection = x11.connection();
    if (!connection || !hasXTest(connection)) {
        Log::warning(lcPostKeystroke, QStringLiteral("XTest event creation failed"));
        return false;
    }

    const bool shifted = shortcut == Shortcut::terminalPaste || shortcut == Shortcut::terminalCopy;
    const bool pasting = shortcut == Shortcut::paste || shortcut == Shortcut::terminalPaste;

    // Read anew each time: the user may have switched the keyboard layout.
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    if (!symbols) {
        Log::warning(lcPostKeystroke, QStringLiteral("XTest event creation failed"));
        return false;
    }
    QList<xcb_keycode_t> modifiers{keycodeFor(symbols, XK_Control_L)};
    if (shifted)
        modifiers.append(keycodeFor(symbols, XK_Shift_L));
    const xcb_keycode_t key = keycodeFor(symbols, pasting ? XK_v : XK_c);
    xcb_key_symbols_free(symbols);
    // Tested before the first press is queued, so a key missing from the layout cannot leave
    // Control or Shift pressed.
    if (key == XCB_NO_SYMBOL || modifiers.contains(XCB_NO_SYMBOL)) {
        Log::warning(lcPostKeystroke, QStringLiteral("XTest event creation failed"));
        return false;
    }

    // Unchecked requests: waiting for their replies would wait out the delayed release. Errors
    // arrive as events, which nobody else reads on this connection; drop them.
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
        std::free(event);
    for (const xcb_keycode_t modifier : std::as_const(modifiers))
        xcb_test_fake_input(connection, XCB_KEY_PRESS, modifier, 0, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, 0, XCB_NONE, 0, 0, 0);
    // The time is a delay the server waits before it handles the request, and later requests on
    // this connection queue behind it. The modifier releases below therefore also come after the
    // 20 ms, although their own delay is 0.
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, keyHoldMs, XCB_NONE, 0, 0, 0);
    for (auto modifier = modifiers.crbegin(); modifier != modifiers.crend(); ++modifier)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *modifier, 0, XCB_NONE, 0, 0, 0);
    // Success means the requests were written to the socket, not that an application acted on the
    // keys.
    const bool sent = xcb_flush(connection) > 0;
    if (!sent)
        Log::warning(lcPostKeystroke, QStringLiteral("XTest event creation failed"));
    return sent;
}
