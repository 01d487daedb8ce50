/*
 * Passes a permission model's statuses and change signals on to QML and starts its requests. The
 * model is set from outside and held weakly; without one the statuses read "unknown" and the
 * requests do nothing. No status is stored here: the getters ask the model each time, and the
 * signals only tell QML to read again.
 */
#include "ui/onboarding/PermissionRequests.h"

#include "hotkey/MainThreadTask.h"
#include "permissions/PermissionAcquisition.h"

#include <QQmlEngine>

namespace {

QString statusName(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::unknown:
        // Falls to the return at the end, which also covers a value outside the enum.
        break;
    case PermissionStatus::granted:
        return QStringLiteral("granted");
    case PermissionStatus::denied:
        return QStringLiteral("denied");
    case PermissionStatus::restricted:
        return QStringLiteral("restricted");
    }
    return QStringLiteral("unknown");
}

} // namespace

PermissionRequests::PermissionRequests(QObject *parent) : QObject(parent) { }

void PermissionRequests::registerType()
{
    qmlRegisterType<PermissionRequests>("Vexlo", 1, 0, "PermissionRequests");
}

PermissionAcquisition *PermissionRequests::acquisition() const
{
    return m_acquisition;
}

void PermissionRequests::setAcquisition(PermissionAcquisition *acquisition)
{
    if (acquisition == m_acquisition)
        return;
    // Otherwise the former model would go on announcing its changes through this object.
    if (m_acquisition)
        disconnect(m_acquisition, nullptr, this, nullptr);
    m_acquisition = acquisition;
    if (acquisition) {
        connect(acquisition, &PermissionAcquisition::microphoneStatusChanged, this,
                &PermissionRequests::microphoneStatusChanged);
        connect(acquisition, &PermissionAcquisition::accessibilityStatusChanged, this,
                &PermissionRequests::accessibilityStatusChanged);
    }
    // A swap can change both statuses without any signal from either model, so bindings are told
    // to read them again, also when the model is set to null.
    Q_EMIT acquisitionChanged();
    Q_EMIT microphoneStatusChanged();
    Q_EMIT accessibilityStatusChanged();
}

QString PermissionRequests::microphoneStatus() const
{
    return statusName(m_acquisition ? m_acquisition->microphoneStatus() : PermissionStatus::unknown);
}

QString PermissionRequests::accessibilityStatus() const
{
    return statusName(m_acquisition ? m_acquisition->accessibilityStatus()
                                    : PermissionStatus::unknown);
}

void PermissionRequests::requestMicrophone()
{
    QPointer<PermissionAcquisition> acquisition = m_acquisition;
    if (!acquisition)
        return;
    MainThreadTask::start([acquisition]() -> QCoro::Task<> {
        // Checked again because the task runs later and the model may be gone by then. The task
        // holds this pointer instead of "this", so it does not depend on the PermissionRequests
        // object.
        if (acquisition)
            co_await acquisition->acquireMicrophone();
    });
}

void PermissionRequests::requestAccessibility()
{
    if (m_acquisition)
        m_acquisition->acquireAccessibility();
}
