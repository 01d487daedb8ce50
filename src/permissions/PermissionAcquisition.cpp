/*
 * Keeps the last known microphone and accessibility status and leads the user through obtaining
 * each permission. Statuses come from the system adapter at construction, on refresh, through its
 * change callback and during an acquisition. After construction they pass through the two setters,
 * which signal only real changes. An acquisition that doesn't end in a grant opens the matching
 * settings page.
 */
#include "permissions/PermissionAcquisition.h"

#include <QPointer>

PermissionAcquisition::PermissionAcquisition(PermissionSystemAdapter system, QObject *parent)
    : QObject(parent), m_system(std::move(system))
{
    // Assigned directly, without a signal, as nothing can be connected during construction.
    m_microphoneStatus = m_system.microphoneStatus();
    m_accessibilityStatus = m_system.accessibilityStatus();
    // Watching is optional; the adapter's other functions are called without a test and must be
    // set.
    if (m_system.watchChanges) {
        // The callback may outlive this object; QPointer then turns null and the change is
        // dropped.
        m_system.watchChanges([self = QPointer<PermissionAcquisition>(this)](
                                      PermissionKind kind, PermissionStatus status) {
            if (!self)
                return;
            if (kind == PermissionKind::microphone)
                self->setMicrophoneStatus(status);
            else
                self->setAccessibilityStatus(status);
        });
    }
}

void PermissionAcquisition::refreshAll()
{
    setMicrophoneStatus(m_system.microphoneStatus());
    setAccessibilityStatus(m_system.accessibilityStatus());
}

QCoro::Task<PermissionAcquisitionResult> PermissionAcquisition::acquireMicrophone()
{
    PermissionStatus status = m_system.microphoneStatus();
    setMicrophoneStatus(status);

    // Only an undecided permission prompts; a denied or restricted one goes straight to the
    // settings.
    if (status == PermissionStatus::unknown) {
        // Members are used after the wait, so this object must live until the request completes.
        const bool accepted = co_await m_system.requestMicrophone();
        status = accepted ? PermissionStatus::granted : m_system.microphoneStatus();
        setMicrophoneStatus(status);
        // A refusal the system still reports as unknown is recorded as denied. The next
        // acquisition reads the system afresh, so it can prompt again.
        if (!accepted && status == PermissionStatus::unknown) {
            status = PermissionStatus::denied;
            setMicrophoneStatus(status);
        }
    }

    switch (status) {
    case PermissionStatus::granted:
        co_return PermissionAcquisitionResult::granted;
    case PermissionStatus::restricted:
        m_system.openSettings(PermissionKind::microphone);
        co_return PermissionAcquisitionResult::restricted;
    case PermissionStatus::unknown:
    case PermissionStatus::denied:
        break;
    }
    m_system.openSettings(PermissionKind::microphone);
    co_return PermissionAcquisitionResult::denied;
}

PermissionAcquisitionResult PermissionAcquisition::acquireAccessibility()
{
    PermissionStatus status = m_system.accessibilityStatus();
    setAccessibilityStatus(status);

    if (status != PermissionStatus::granted) {
        // Unlike the microphone, this asks for any status short of granted, and reads the status
        // again after a refusal.
        status = m_system.requestAccessibility() ? PermissionStatus::granted
                                                 : m_system.accessibilityStatus();
        setAccessibilityStatus(status);
    }

    if (status == PermissionStatus::granted)
        return PermissionAcquisitionResult::granted;
    m_system.openSettings(PermissionKind::accessibility);
    // An unknown status returns denied here, though the stored status stays unknown.
    return status == PermissionStatus::restricted ? PermissionAcquisitionResult::restricted
                                                  : PermissionAcquisitionResult::denied;
}

void PermissionAcquisition::setMicrophoneStatus(PermissionStatus status)
{
    if (m_microphoneStatus == status)
        return;
    // Stored before the signal, so a slot reading the status sees the new value.
    m_microphoneStatus = status;
    Q_EMIT microphoneStatusChanged();
}

void PermissionAcquisition::setAccessibilityStatus(PermissionStatus status)
{
    if (m_accessibilityStatus == status)
        return;
    m_accessibilityStatus = status;
    Q_EMIT accessibilityStatusChanged();
}
