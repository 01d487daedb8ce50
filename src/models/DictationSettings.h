#pragma once

#include "models/CleanupLevel.h"
#include "models/DictationStyle.h"
#include "models/HotkeyMode.h"

class SettingsStore;

// The dictation settings. Every getter reads its key on each call and caches nothing, so what a
// settings pane writes is seen at the next read; copies share the store.
class DictationSettings
{
public:
    explicit DictationSettings(SettingsStore &store);

    SettingsStore &store() const { return *m_store; }

    CleanupLevel cleanupLevel() const; // "cleanup_aggressiveness", light when absent or unrecognised
    HotkeyMode hotkeyMode() const; // "hotkey_mode", hold only for exactly "hold"
    bool commandModeEnabled() const; // "command_mode_enabled"
    bool powerModeEnabled() const; // "power_mode_enabled"
    DictationStyle dictationStyle() const; // "dictation_style", none when absent or unrecognised
    bool privacyGuardEnabled() const; // "privacy_guard_enabled", on when absent
    QString mouseFlowButton() const; // "mouse_flow_button": "off", "mouse4", "mouse5"; absent "off"
    bool showIdlePill() const; // "show_idle_pill", on when absent
    bool autoLearnEnabled() const; // "auto_learn_enabled"

private:
    SettingsStore *m_store;
};
