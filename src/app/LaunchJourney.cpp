/*
 * Picks the first window of a launch through a chain of early returns, so the order of the tests
 * is part of the rule. The running version and its release notes come in through closures, and the
 * choice goes out through the presentation adapter. The one thing stored from here is the last
 * seen version.
 */
#include "app/LaunchJourney.h"

#include "core/shell/AppVersion.h"
#include "models/LaunchSettings.h"
#include "models/WhatsNew.h"

LaunchJourney::VersionProvider LaunchJourney::defaultCurrentVersion()
{
    return [] { return AppVersion::marketing(); };
}

LaunchJourney::ReleaseLookup LaunchJourney::defaultRelease()
{
    return [](const QString &version) { return WhatsNew::release(version); };
}

LaunchJourney::LaunchJourney(LaunchSettings &settings, VersionProvider currentVersion,
                             ReleaseLookup release, LaunchPresentationAdapter presentation)
    : m_settings(settings), m_currentVersion(std::move(currentVersion)),
      m_release(std::move(release)), m_presentation(std::move(presentation))
{ }

LaunchJourney::LaunchJourney(LaunchSettings &settings, LaunchPresentationAdapter presentation)
    : LaunchJourney(settings, defaultCurrentVersion(), defaultRelease(), std::move(presentation))
{ }

void LaunchJourney::presentInitialWindow()
{
    m_hasPresentedInitialWindow = true;
    const QString version = m_currentVersion();

    if (!m_settings.onboardingCompleted()) {
        m_presentation.showOnboarding();
        return;
    }
    // An empty optional equals no version, so without a recorded version both this test and the
    // notes are passed by.
    const std::optional<QString> lastSeen = m_settings.lastSeenVersion();
    if (lastSeen == version) {
        m_presentation.showDashboard();
        return;
    }
    if (lastSeen) {
        // The notes' window records the version itself when it ends.
        if (const std::optional<WhatsNewRelease> release = m_release(version)) {
            m_presentation.showWhatsNew(*release);
            return;
        }
    }
    // Lets the next launch of this version stop at the comparison above: with "1.1" stored and no
    // notes for "1.2", "1.2" is stored now and matches next time.
    m_settings.setLastSeenVersion(version);
    m_presentation.showDashboard();
}
