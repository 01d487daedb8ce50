#pragma once

#include "support/RawValue.h"

#include <QString>

// The five phases the onboarding's steps are grouped into, in the order the journey rail lists
// them (allCases<OnboardingPhase>()).
enum class OnboardingPhase { welcome, setup, discover, ai, finish };

template<>
struct RawValues<OnboardingPhase>
{
    static constexpr RawValueCase<OnboardingPhase> cases[] = {
            {OnboardingPhase::welcome, "welcome"},   {OnboardingPhase::setup, "setup"},
            {OnboardingPhase::discover, "discover"}, {OnboardingPhase::ai, "ai"},
            {OnboardingPhase::finish, "finish"},
    };
};

// "onboarding.phase.<raw value>.label"
QString labelKey(OnboardingPhase phase);
// "onboarding.phase.<raw value>.sub"
QString subKey(OnboardingPhase phase);
