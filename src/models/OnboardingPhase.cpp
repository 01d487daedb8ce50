/*
 * Builds localisation keys from the phase's raw value: setup gives "onboarding.phase.setup.label".
 * Changing a raw value therefore changes both keys.
 */
#include "models/OnboardingPhase.h"

QString labelKey(OnboardingPhase phase)
{
    return QStringLiteral("onboarding.phase.") + rawValue(phase) + QStringLiteral(".label");
}

QString subKey(OnboardingPhase phase)
{
    return QStringLiteral("onboarding.phase.") + rawValue(phase) + QStringLiteral(".sub");
}
