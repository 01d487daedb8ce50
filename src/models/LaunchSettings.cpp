/*
 * Keeps two stored values in members, filled at construction, and serves reads from them. The
 * setters update the member, then the store, then notify, so a slot run directly by the signal
 * already reads the new value.
 */
#include "models/LaunchSettings.h"

#include "support/SettingsStore.h"

namespace {
const QString onboardingKey = QStringLiteral("onboarding_completed");
const QString versionKey = QStringLiteral("last_seen_version");
} // namespace

LaunchSettings::LaunchSettings(SettingsStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_onboardingCompleted(store.boolean(onboardingKey)),
      m_lastSeenVersion(store.text(versionKey))
{ }

void LaunchSettings::setOnboardingCompleted(bool completed)
{
    // Compared before the member is overwritten, since afterwards the two would always be equal.
    // An unchanged value is still written to the store.
    const bool changed = completed != m_onboardingCompleted;
    m_onboardingCompleted = completed;
    m_store.setValue(onboardingKey, completed);
    if (changed)
        Q_EMIT onboardingCompletedChanged();
}

void LaunchSettings::setLastSeenVersion(const std::optional<QString> &version)
{
    // None and an empty text count as different, so going from one to the other emits.
    const bool changed = version != m_lastSeenVersion;
    m_lastSeenVersion = version;
    if (version)
        m_store.setValue(versionKey, *version);
    else
        m_store.remove(versionKey);
    if (changed)
        Q_EMIT lastSeenVersionChanged();
}
