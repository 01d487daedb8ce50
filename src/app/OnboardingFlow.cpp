/*
 * Moves an index through a list of steps and reports each move as a Transition. The permission
 * statuses are passed in by the caller, so the outcome depends on nothing but them, the steps and
 * the index.
 */
#include "app/OnboardingFlow.h"

OnboardingFlow::OnboardingFlow(QList<OnboardingStep> steps) : steps(std::move(steps))
{
    Q_ASSERT(!this->steps.isEmpty());
}

bool OnboardingFlow::isGated(const OnboardingStep &step, PermissionStatus microphone,
                             PermissionStatus accessibility)
{
    switch (step.kind().kindCase()) {
    case OnboardingStepKind::Case::permMic:
        return microphone != PermissionStatus::granted;
    case OnboardingStepKind::Case::permA11y:
        return accessibility != PermissionStatus::granted;
    default:
        return false;
    }
}

OnboardingFlow::Transition OnboardingFlow::next(PermissionStatus microphone,
                                                PermissionStatus accessibility)
{
    using Kind = Transition::Kind;
    // The gate is tested before the end, so a gated last step stays instead of finishing.
    if (isGated(current(), microphone, accessibility))
        return {Kind::stayed, index};
    if (index >= lastIndex())
        return {Kind::finished, index};
    // With three steps, next() goes 0, 1, 2 and then reports finished, still at 2.
    index = std::min(index + 1, lastIndex());
    return {Kind::advanced, index};
}

OnboardingFlow::Transition OnboardingFlow::back()
{
    index = std::max(index - 1, 0);
    return {Transition::Kind::wentBack, index};
}

OnboardingFlow::Transition OnboardingFlow::skip()
{
    index = lastIndex();
    return {Transition::Kind::skipped, index};
}
