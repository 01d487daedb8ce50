/*
 * Sends Alt+Space to the X server through the XTEST extension, with keycodes looked up once at
 * construction; isValid has to hold before a shortcut is sent.
 */
#include "XTestKeys.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace {
constexpr xcb_keysym_t altKeysym = 0xffe9; // Alt_L
constexpr xcb_keysym_t spaceKeysym = 0x0020;
} // namespace

XTestKeys::XTestKeys()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    const auto first = [&](xcb_keysym_t keysym) -> uint8_t {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        // The list is null when no key carries the symbol; 0 then marks the key as missing for
        // isValid.
        const uint8_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    };
    m_alt = first(altKeysym);
    m_space = first(spaceKeysym);
    xcb_key_symbols_free(symbols);
}

XTestKeys::~XTestKeys()
{
    // xcb_connect returns an object even on failure, and that one has to be released too.
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XTestKeys::isValid() const
{
    return m_connection && !xcb_connection_has_error(m_connection) && m_alt && m_space;
}

void XTestKeys::send(uint8_t type, uint8_t keycode)
{
    xcb_test_fake_input(m_connection, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void XTestKeys::pressShortcut()
{
    // Alt goes down first and comes up last, so Space is seen with Alt held.
    send(XCB_KEY_PRESS, m_alt);
    send(XCB_KEY_PRESS, m_space);
    xcb_flush(m_connection);
}

void XTestKeys::releaseShortcut()
{
    send(XCB_KEY_RELEASE, m_space);
    send(XCB_KEY_RELEASE, m_alt);
    xcb_flush(m_connection);
}
