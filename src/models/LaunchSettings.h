#pragma once

#include <QObject>
#include <QString>

#include <optional>

class SettingsStore;

// The two launch facts: whether onboarding was completed and the version last seen. Read once
// at construction; every assignment writes through, observers hear only of real changes.
// Main thread only.
class LaunchSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool onboardingCompleted READ onboardingCompleted WRITE setOnboardingCompleted NOTIFY
                       onboardingCompletedChanged)

public:
    explicit LaunchSettings(SettingsStore &store, QObject *parent = nullptr);

    bool onboardingCompleted() const { return m_onboardingCompleted; }
    // Stores the flag under "onboarding_completed".
    void setOnboardingCompleted(bool completed);

    std::optional<QString> lastSeenVersion() const { return m_lastSeenVersion; }
    // Stores the text under "last_seen_version", or removes the key for none.
    void setLastSeenVersion(const std::optional<QString> &version);

Q_SIGNALS:
    void onboardingCompletedChanged();
    void lastSeenVersionChanged();

private:
    SettingsStore &m_store;
    bool m_onboardingCompleted;
    std::optional<QString> m_lastSeenVersion;
};
