/*
 * Holds the onboarding journey as one fixed, ordered table and gives QML a text form of a step's
 * feature. Each entry pairs an id and its localisation keys with a kind, and the phase is not
 * stored but follows from that kind. Position in the list is the only record of the order, so
 * moving an entry moves the step.
 */
#include "models/OnboardingStep.h"

// The texts are taken by value and moved into the members, so temporaries such as those in the
// table below are not copied again.
OnboardingStep::OnboardingStep(QString id, OnboardingStepKind kind, QString eyebrowKey,
                               QString titleKey, QString leadKey, std::optional<QString> ctaKey)
    : m_id(std::move(id)), m_kind(kind), m_eyebrowKey(std::move(eyebrowKey)),
      m_titleKey(std::move(titleKey)), m_leadKey(std::move(leadKey)), m_ctaKey(std::move(ctaKey))
{ }

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. C++ makes this initialisation happen once even when threads race for it.
const QList<OnboardingStep> &OnboardingStep::fullFlow()
{
    using Case = OnboardingStepKind::Case;
    // Feature steps have to go through this factory. A bare Case::feature would also convert to a
    // kind, but it would keep the default feature, so a "pill" step written that way would report
    // "inline".
    const auto feature = [](OnboardingFeature value) { return OnboardingStepKind::feature(value); };
    // Steps of one phase stand next to each other: one welcome step, four of setup, five of
    // discover, one of ai, and "try" and "done" for finish. A step placed among those of another
    // phase would make the phase go back and forth along the journey. Only the first and last
    // entries pass a sixth value, the button key; the others fall back to none.
    static const QList<OnboardingStep> steps{
            {QStringLiteral("welcome"), Case::hero, QStringLiteral("onboarding.welcome.eyebrow"),
             QStringLiteral("onboarding.welcome.title"), QStringLiteral("onboarding.welcome.lead"),
             QStringLiteral("onboarding.welcome.cta")},
            {QStringLiteral("mic"), Case::permMic, QStringLiteral("onboarding.mic.eyebrow"),
             QStringLiteral("onboarding.mic.title"), QStringLiteral("onboarding.mic.lead")},
            {QStringLiteral("a11y"), Case::permA11y, QStringLiteral("onboarding.a11y.eyebrow"),
             QStringLiteral("onboarding.a11y.title"), QStringLiteral("onboarding.a11y.lead")},
            {QStringLiteral("hotkey"), Case::hotkey, QStringLiteral("onboarding.hotkey.eyebrow"),
             QStringLiteral("onboarding.hotkey.title"), QStringLiteral("onboarding.hotkey.lead")},
            {QStringLiteral("parakeet"), Case::parakeet,
             QStringLiteral("onboarding.parakeet.eyebrow"),
             QStringLiteral("onboarding.parakeet.title"),
             QStringLiteral("onboarding.parakeet.lead")},
            {QStringLiteral("inline"), feature(OnboardingFeature::inline_),
             QStringLiteral("onboarding.inline.eyebrow"), QStringLiteral("onboarding.inline.title"),
             QStringLiteral("onboarding.inline.lead")},
            {QStringLiteral("selection"), feature(OnboardingFeature::selection),
             QStringLiteral("onboarding.selection.eyebrow"),
             QStringLiteral("onboarding.selection.title"),
             QStringLiteral("onboarding.selection.lead")},
            {QStringLiteral("cleanup"), feature(OnboardingFeature::cleanup),
             QStringLiteral("onboarding.cleanup.eyebrow"),
             QStringLiteral("onboarding.cleanup.title"), QStringLiteral("onboarding.cleanup.lead")},
            {QStringLiteral("dictionary"), feature(OnboardingFeature::dictionary),
             QStringLiteral("onboarding.dictionary.eyebrow"),
             QStringLiteral("onboarding.dictionary.title"),
             QStringLiteral("onboarding.dictionary.lead")},
            {QStringLiteral("pill"), feature(OnboardingFeature::pill),
             QStringLiteral("onboarding.pill.eyebrow"), QStringLiteral("onboarding.pill.title"),
             QStringLiteral("onboarding.pill.lead")},
            {QStringLiteral("ai"), Case::ai, QStringLiteral("onboarding.ai.eyebrow"),
             QStringLiteral("onboarding.ai.title"), QStringLiteral("onboarding.ai.lead")},
            {QStringLiteral("try"), Case::tryIt, QStringLiteral("onboarding.try.eyebrow"),
             QStringLiteral("onboarding.try.title"), QStringLiteral("onboarding.try.lead")},
            {QStringLiteral("done"), Case::done, QStringLiteral("onboarding.done.eyebrow"),
             QStringLiteral("onboarding.done.title"), QStringLiteral("onboarding.done.lead"),
             QStringLiteral("onboarding.done.cta")},
    };
    return steps;
}

QString OnboardingStep::featureName() const
{
    const std::optional<OnboardingFeature> feature = m_kind.feature();
    // An empty text stands for no feature, because the QML property is a plain string; no feature
    // has an empty raw value, so the two can't be confused.
    return feature ? rawValue(*feature) : QString();
}
