#pragma once

#include "hotkey/GlobalShortcuts.h"
#include "hotkey/HotkeyModule.h"
#include "platform/x11/XcbShortcutGrabber.h"

#include <memory>

class RecordingController;
class SettingsStore;

// The dictation shortcuts grabbed on the session's X server and routed to a recording controller
// as the application routes them (press, release, the shortcut mode of `settings`); the other
// triggers do nothing.
class DictationShortcutKeys
{
public:
    DictationShortcutKeys(RecordingController &controller, SettingsStore &settings);

    GlobalShortcuts &shortcuts() { return m_shortcuts; }

private:
    XcbShortcutGrabber m_grabber;
    GlobalShortcuts m_shortcuts;
    std::unique_ptr<HotkeyModule> m_hotkeys;
};
