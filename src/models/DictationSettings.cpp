/*
 * Translates stored settings into typed values, with each getter deciding what an absent or
 * unknown entry means. The store is kept as a pointer and not owned, so it must outlive this
 * object and its copies.
 */
#include "models/DictationSettings.h"

#include "support/SettingsStore.h"

DictationSettings::DictationSettings(SettingsStore &store) : m_store(&store) { }

CleanupLevel DictationSettings::cleanupLevel() const
{
    return fromRawValue<CleanupLevel>(m_store->string(QStringLiteral("cleanup_aggressiveness")))
            .value_or(CleanupLevel::light);
}

HotkeyMode DictationSettings::hotkeyMode() const
{
    // The match is exact and case-sensitive, so "Hold" or an empty text gives toggle.
    return m_store->string(QStringLiteral("hotkey_mode")) == QLatin1String("hold")
            ? HotkeyMode::hold
            : HotkeyMode::toggle;
}

bool DictationSettings::commandModeEnabled() const
{
    return m_store->boolean(QStringLiteral("command_mode_enabled"));
}

bool DictationSettings::powerModeEnabled() const
{
    return m_store->boolean(QStringLiteral("power_mode_enabled"));
}

DictationStyle DictationSettings::dictationStyle() const
{
    return fromRawValue<DictationStyle>(m_store->string(QStringLiteral("dictation_style")))
            .value_or(DictationStyle::none);
}

bool DictationSettings::privacyGuardEnabled() const
{
    return m_store->flagOnWhenAbsent(QStringLiteral("privacy_guard_enabled"));
}

QString DictationSettings::mouseFlowButton() const
{
    // The text is passed on without a check against the known buttons, so callers must cope with
    // other values.
    return m_store->string(QStringLiteral("mouse_flow_button"), QStringLiteral("off"));
}

bool DictationSettings::showIdlePill() const
{
    return m_store->flagOnWhenAbsent(QStringLiteral("show_idle_pill"));
}

bool DictationSettings::autoLearnEnabled() const
{
    return m_store->boolean(QStringLiteral("auto_learn_enabled"));
}
