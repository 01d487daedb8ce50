#pragma once

#include "permissions/PermissionSystemAdapter.h"

#include <QObject>

// The one place that knows whether the microphone and accessibility may be used, asks for them and,
// after a refusal, opens the matching system settings page. One instance for the whole process,
// on the main thread.
class PermissionAcquisition : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PermissionStatus microphoneStatus READ microphoneStatus NOTIFY microphoneStatusChanged)
    Q_PROPERTY(PermissionStatus accessibilityStatus READ accessibilityStatus NOTIFY
                       accessibilityStatusChanged)
public:
    // Reads both statuses from the adapter at once.
    explicit PermissionAcquisition(PermissionSystemAdapter system, QObject *parent = nullptr);

    PermissionStatus microphoneStatus() const { return m_microphoneStatus; }
    PermissionStatus accessibilityStatus() const { return m_accessibilityStatus; }
    const PermissionSystemAdapter &system() const { return m_system; }

    // Re-reads both statuses; observers hear only of real changes.
    void refreshAll();

    // Makes sure the microphone may be used, asking the user when never asked. A refusal opens the
    // microphone settings page.
    QCoro::Task<PermissionAcquisitionResult> acquireMicrophone();
    // Asks for accessibility when it is missing; anything but a grant opens its settings page.
    PermissionAcquisitionResult acquireAccessibility();

Q_SIGNALS:
    void microphoneStatusChanged();
    void accessibilityStatusChanged();

private:
    void setMicrophoneStatus(PermissionStatus status);
    void setAccessibilityStatus(PermissionStatus status);

    PermissionStatus m_microphoneStatus = PermissionStatus::unknown;
    PermissionStatus m_accessibilityStatus = PermissionStatus::unknown;
    PermissionSystemAdapter m_system;
};
