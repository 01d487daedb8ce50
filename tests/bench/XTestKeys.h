#pragma once

#include <cstdint>

struct xcb_connection_t;

// Key presses and releases on the session's X server, as a keyboard makes them.
class XTestKeys
{
public:
    XTestKeys();
    ~XTestKeys();
    XTestKeys(const XTestKeys &) = delete;
    XTestKeys &operator=(const XTestKeys &) = delete;

    bool isValid() const;
    // Presses Alt and Space (the dictation shortcut), and lets them go again.
    void pressShortcut();
    void releaseShortcut();

private:
    void send(uint8_t type, uint8_t keycode);

    xcb_connection_t *m_connection = nullptr;
    uint8_t m_alt = 0;
    uint8_t m_space = 0;
};
