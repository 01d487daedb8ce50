#pragma once

#include "support/RawValue.h"

// How strongly the language model cleans up a dictation; stored under "cleanup_aggressiveness".
enum class CleanupLevel { none, light, medium, high };

template<>
struct RawValues<CleanupLevel>
{
    static constexpr RawValueCase<CleanupLevel> cases[] = {
            {CleanupLevel::none, "none"},
            {CleanupLevel::light, "light"},
            {CleanupLevel::medium, "medium"},
            {CleanupLevel::high, "high"},
    };
};

// The text of "cleanup." + raw value in the interface language (main thread).
QString displayName(CleanupLevel level);
