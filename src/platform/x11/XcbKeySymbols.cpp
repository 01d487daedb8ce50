/*
 * Translates a Qt key code in three steps: printable Latin-1 by its own value, function keys by
 * their offset from F1, and the rest through a table.
 */
#include "platform/x11/XcbKeySymbols.h"

#include <QChar>

#include <utility>

namespace XcbKeySymbols {

// Qt::Key_A is 0x41 and becomes 0x61, the symbol a key carries without Shift. Modifiers play no
// part here, so the caller has to handle them separately.
xcb_keysym_t fromQtKey(int key)
{
    // Latin-1: the key symbol is the character itself, letters in lower case.
    if ((key >= 0x20 && key <= 0x7e) || (key >= 0xa0 && key <= 0xff))
        return QChar(key).toLower().unicode();
    // Both ranges are consecutive: F5 lies 4 after F1 and gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + (key - Qt::Key_F1);

    // Return and Enter (on the keypad) have separate symbols, so a shortcut on one does not answer
    // to the other.
    static const std::pair<int, xcb_keysym_t> table[] = {
            {Qt::Key_Escape, 0xff1b},         {Qt::Key_Tab, 0xff09},
            {Qt::Key_Backtab, 0xfe20},        {Qt::Key_Backspace, 0xff08},
            {Qt::Key_Return, 0xff0d},         {Qt::Key_Enter, 0xff8d},
            {Qt::Key_Insert, 0xff63},         {Qt::Key_Delete, 0xffff},
            {Qt::Key_Pause, 0xff13},          {Qt::Key_Print, 0xff61},
            {Qt::Key_SysReq, 0xff15},         {Qt::Key_Clear, 0xff0b},
            {Qt::Key_Home, 0xff50},           {Qt::Key_End, 0xff57},
            {Qt::Key_Left, 0xff51},           {Qt::Key_Up, 0xff52},
            {Qt::Key_Right, 0xff53},          {Qt::Key_Down, 0xff54},
            {Qt::Key_PageUp, 0xff55},         {Qt::Key_PageDown, 0xff56},
            {Qt::Key_Menu, 0xff67},           {Qt::Key_Help, 0xff6a},
            {Qt::Key_VolumeDown, 0x1008ff11}, {Qt::Key_VolumeMute, 0x1008ff12},
            {Qt::Key_VolumeUp, 0x1008ff13},   {Qt::Key_MediaPlay, 0x1008ff14},
            {Qt::Key_MediaStop, 0x1008ff15},  {Qt::Key_MediaPrevious, 0x1008ff16},
            {Qt::Key_MediaNext, 0x1008ff17},  {Qt::Key_MediaPause, 0x1008ff31},
            {Qt::Key_LaunchMail, 0x1008ff19}, {Qt::Key_Search, 0x1008ff1b},
            {Qt::Key_Calculator, 0x1008ff1d},
    };
    for (const auto &[qtKey, keysym] : table) {
        if (qtKey == key)
            return keysym;
    }
    // Callers must test for 0 before looking up a keycode.
    return 0;
}

} // namespace XcbKeySymbols
