#pragma once

#include "models/OnboardingFeature.h"
#include "models/OnboardingPhase.h"

#include <QString>

#include <optional>

// What an onboarding step is: it decides the step's pane, its gate and its phase. Only the
// feature case carries a value; two kinds are equal when they are the same case and, for
// feature, show the same feature.
class OnboardingStepKind
{
public:
    // In declaration order.
    enum class Case { feature, hero, permMic, permA11y, hotkey, parakeet, ai, tryIt, done };

    // A case other than feature.
    constexpr OnboardingStepKind(Case kindCase) : m_case(kindCase) { }
    static constexpr OnboardingStepKind feature(OnboardingFeature feature)
    {
        return OnboardingStepKind(Case::feature, feature);
    }

    Case kindCase() const { return m_case; }
    // Only for the feature case.
    std::optional<OnboardingFeature> feature() const;
    OnboardingPhase phase() const;
    // The case's name as written above ("permMic", "tryIt"), for the views.
    QString name() const;

    bool operator==(const OnboardingStepKind &other) const = default;

private:
    constexpr OnboardingStepKind(Case kindCase, OnboardingFeature feature)
        : m_case(kindCase), m_feature(feature)
    { }

    Case m_case;
    OnboardingFeature m_feature = OnboardingFeature::inline_; // read only for feature
};

template<>
struct RawValues<OnboardingStepKind::Case>
{
    using Case = OnboardingStepKind::Case;
    static constexpr RawValueCase<Case> cases[] = {
            {Case::feature, "feature"}, {Case::hero, "hero"},
            {Case::permMic, "permMic"}, {Case::permA11y, "permA11y"},
            {Case::hotkey, "hotkey"},   {Case::parakeet, "parakeet"},
            {Case::ai, "ai"},           {Case::tryIt, "tryIt"},
            {Case::done, "done"},
    };
};
