#pragma once

// The onboarding's and What's New's views in the QML module "Vexlo": the palette "OB", the
// title composer "OnboardingTitle", the controls, the journey rail, the backdrops, the demo
// blocks, the feature demonstrations and the hero pane.
class OnboardingViews
{
public:
    OnboardingViews() = delete;

    static void registerTypes();
};
