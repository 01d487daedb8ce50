#pragma once

#include "support/RawValue.h"

// The sections of the dashboard's settings overlay, in the order of its sidebar; the raw value
// is the case name. The dashboard opens the first two by itself.
enum class SettingsSection {
    account,
    general,
    ai,
    recognition,
    shortcuts,
    replacements,
    permissions,
    dictation,
    voice,
    cleanup,
    integrations
};

template<>
struct RawValues<SettingsSection>
{
    static constexpr RawValueCase<SettingsSection> cases[] = {
            {SettingsSection::account, "account"},
            {SettingsSection::general, "general"},
            {SettingsSection::ai, "ai"},
            {SettingsSection::recognition, "recognition"},
            {SettingsSection::shortcuts, "shortcuts"},
            {SettingsSection::replacements, "replacements"},
            {SettingsSection::permissions, "permissions"},
            {SettingsSection::dictation, "dictation"},
            {SettingsSection::voice, "voice"},
            {SettingsSection::cleanup, "cleanup"},
            {SettingsSection::integrations, "integrations"},
    };
};
