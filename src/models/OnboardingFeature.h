#pragma once

#include "support/RawValue.h"

// The five feature demonstrations of the onboarding's discover phase; their panes choose the
// drawing by this value. `inline_` is "inline" (a keyword in C++).
enum class OnboardingFeature { inline_, selection, cleanup, dictionary, pill };

template<>
struct RawValues<OnboardingFeature>
{
    static constexpr RawValueCase<OnboardingFeature> cases[] = {
            {OnboardingFeature::inline_, "inline"},  {OnboardingFeature::selection, "selection"},
            {OnboardingFeature::cleanup, "cleanup"}, {OnboardingFeature::dictionary, "dictionary"},
            {OnboardingFeature::pill, "pill"},
    };
};
