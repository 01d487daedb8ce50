#pragma once

#include "models/OnboardingStep.h"
#include "permissions/PermissionStatus.h"

#include <QList>

// The onboarding's steps and the position in them. Only the permission steps hold a forward move
// back: "mic" until the microphone is granted, "a11y" until accessibility is.
struct OnboardingFlow
{
    // The outcome of one move.
    struct Transition
    {
        enum class Kind {
            stayed, // a forward move refused by the permission gate
            advanced, // one step forward
            wentBack, // one step back, or still on the first step
            skipped, // jumped to the last step
            finished, // a forward move on the last step: the journey is complete
        };

        Kind kind = Kind::stayed;
        int index = 0; // the index after the move; not used by finished

        bool operator==(const Transition &other) const = default;
    };

    // Must not be empty.
    explicit OnboardingFlow(QList<OnboardingStep> steps);

    QList<OnboardingStep> steps;
    int index = 0; // always within the steps

    const OnboardingStep &current() const { return steps.at(index); }
    int lastIndex() const { return int(steps.size()) - 1; }

    // Whether the step holds a forward move back with these statuses. unknown, denied and
    // restricted all count as not granted.
    static bool isGated(const OnboardingStep &step, PermissionStatus microphone,
                        PermissionStatus accessibility);

    // Forward: stays on a gated step, finishes on the last one, else moves one on.
    Transition next(PermissionStatus microphone, PermissionStatus accessibility);
    Transition back();
    Transition skip();
};
