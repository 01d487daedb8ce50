#pragma once

#include <QtGlobal>

#include <xcb/xcb.h>

// Qt key codes to X11 key symbols, for the keys a global shortcut can use.
namespace XcbKeySymbols {

// 0 when the key has no X11 key symbol we know.
xcb_keysym_t fromQtKey(int key);

constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t altRight = 0xffea;
constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t superRight = 0xffec;
constexpr xcb_keysym_t numLock = 0xff7f;

} // namespace XcbKeySymbols
