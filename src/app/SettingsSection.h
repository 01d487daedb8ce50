#pragma once

#include "support/RawValue.h"

// The sections of the dashboard's settings overlay; the raw value is the case name.
enum class SettingsSection { account, general };

template<>
struct RawValues<SettingsSection>
{
    static constexpr RawValueCase<SettingsSection> cases[] = {
            {SettingsSection::account, "account"},
            {SettingsSection::general, "general"},
    };
};
