#pragma once

#include "support/RawValue.h"

// toggle: the first press starts, the second stops. hold: records while the shortcut is held.
// Stored under "hotkey_mode"; only exactly "hold" reads as hold.
enum class HotkeyMode { toggle, hold };

template<>
struct RawValues<HotkeyMode>
{
    static constexpr RawValueCase<HotkeyMode> cases[] = {
            {HotkeyMode::toggle, "toggle"},
            {HotkeyMode::hold, "hold"},
    };
};
