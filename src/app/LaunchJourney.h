#pragma once

#include "models/WhatsNewRelease.h"

#include <QString>

#include <functional>
#include <optional>

class LaunchSettings;

// The window actions the journey and the window coordinator's completion handlers reach the
// windows through. The journey itself calls only the first three.
struct LaunchPresentationAdapter
{
    std::function<void()> showOnboarding;
    std::function<void()> showDashboard;
    std::function<void(const WhatsNewRelease &)> showWhatsNew;
    // Closes the onboarding window and shows the dashboard.
    std::function<void()> completeOnboarding;
    // Ends the What's New window; true: open the dashboard afterwards.
    std::function<void(bool openDashboard)> dismissWhatsNew;
};

// Decides which window a launch shows first: onboarding until it was completed, What's New once
// after an update that has release notes, else the dashboard. It owns no window and decides
// afresh at every call; showing a window that is already up only brings it forward.
// Main thread only.
class LaunchJourney
{
public:
    using VersionProvider = std::function<QString()>;
    using ReleaseLookup = std::function<std::optional<WhatsNewRelease>(const QString &version)>;

    // Defaults: the running marketing version and the built-in release notes.
    static VersionProvider defaultCurrentVersion();
    static ReleaseLookup defaultRelease();

    LaunchJourney(LaunchSettings &settings, VersionProvider currentVersion, ReleaseLookup release,
                  LaunchPresentationAdapter presentation);
    LaunchJourney(LaunchSettings &settings, LaunchPresentationAdapter presentation);

    LaunchSettings &settings() const { return m_settings; }
    QString currentVersion() const { return m_currentVersion(); }
    const LaunchPresentationAdapter &presentation() const { return m_presentation; }

    // Calls exactly one of showOnboarding, showWhatsNew or showDashboard.
    void presentInitialWindow();
    // Set by the first presentInitialWindow() and never reset.
    bool hasPresentedInitialWindow() const { return m_hasPresentedInitialWindow; }

private:
    LaunchSettings &m_settings;
    VersionProvider m_currentVersion;
    ReleaseLookup m_release;
    LaunchPresentationAdapter m_presentation;
    bool m_hasPresentedInitialWindow = false;
};
