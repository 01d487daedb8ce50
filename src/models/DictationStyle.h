#pragma once

#include "support/RawValue.h"

// The tone the clean-up writes in; stored under "dictation_style" and in the power-mode rules.
enum class DictationStyle { none, formal, casual, code, humanized };

template<>
struct RawValues<DictationStyle>
{
    static constexpr RawValueCase<DictationStyle> cases[] = {
            {DictationStyle::none, "none"},           {DictationStyle::formal, "formal"},
            {DictationStyle::casual, "casual"},       {DictationStyle::code, "code"},
            {DictationStyle::humanized, "humanized"},
    };
};

// The text of "style." + raw value in the interface language (main thread).
QString displayName(DictationStyle style);
