/*
 * Answers questions about a step's kind from its case alone, except for the feature, which is
 * handed out only when the case is feature.
 */
#include "models/OnboardingStepKind.h"

std::optional<OnboardingFeature> OnboardingStepKind::feature() const
{
    // Other kinds still hold the member's default, inline_, which must not pass for a real choice.
    if (m_case != Case::feature)
        return std::nullopt;
    return m_feature;
}

OnboardingPhase OnboardingStepKind::phase() const
{
    switch (m_case) {
    case Case::hero:
        return OnboardingPhase::welcome;
    case Case::permMic:
    case Case::permA11y:
    case Case::hotkey:
    case Case::parakeet:
        return OnboardingPhase::setup;
    case Case::feature:
        return OnboardingPhase::discover;
    case Case::ai:
        return OnboardingPhase::ai;
    case Case::tryIt:
    case Case::done:
        return OnboardingPhase::finish;
    }
    // Reached only by a value outside the enum; a new case needs its phase chosen in the switch.
    return OnboardingPhase::welcome;
}

QString OnboardingStepKind::name() const
{
    return rawValue(m_case);
}
