/*
 * Presents a PermissionAcquisition object to QML as plain strings and passes its change signals
 * and requests on. The object is held through a QPointer, so with none set, or after it is
 * destroyed, the statuses are empty strings and the requests do nothing. The timer is also the
 * refreshing flag: the property is true exactly while the timer is active.
 */
#include "ui/PermissionsFace.h"

#include "hotkey/MainThreadTask.h"
#include "permissions/PermissionAcquisition.h"

#include <QQmlEngine>

PermissionsFace::PermissionsFace(QObject *parent) : QObject(parent)
{
    m_refresh.setInterval(refreshIntervalMs);
    connect(&m_refresh, &QTimer::timeout, this, &PermissionsFace::refreshAll);
}

void PermissionsFace::registerType()
{
    qmlRegisterType<PermissionsFace>("Vexlo", 1, 0, "PermissionsFace");
    // QML must know the type to use it for the permissions property, but cannot create one; trying
    // gives this message.
    qmlRegisterUncreatableType<PermissionAcquisition>(
            "Vexlo", 1, 0, "PermissionAcquisition",
            QStringLiteral("The permission model comes from the view environment"));
}

void PermissionsFace::setPermissions(PermissionAcquisition *permissions)
{
    if (permissions == m_permissions)
        return;
    // Without this the previous model would go on triggering the change signals of this face.
    if (m_permissions)
        m_permissions->disconnect(this);
    m_permissions = permissions;
    if (permissions) {
        connect(permissions, &PermissionAcquisition::microphoneStatusChanged, this,
                &PermissionsFace::microphoneChanged);
        connect(permissions, &PermissionAcquisition::accessibilityStatusChanged, this,
                &PermissionsFace::accessibilityChanged);
    }
    // A new model may have other statuses, and its own signals report only later changes, so the
    // bindings are told to read both again now.
    Q_EMIT permissionsChanged();
    Q_EMIT microphoneChanged();
    Q_EMIT accessibilityChanged();
}

QString PermissionsFace::microphone() const
{
    return m_permissions ? rawValue(m_permissions->microphoneStatus()) : QString();
}

QString PermissionsFace::accessibility() const
{
    return m_permissions ? rawValue(m_permissions->accessibilityStatus()) : QString();
}

void PermissionsFace::setRefreshing(bool refreshing)
{
    if (refreshing == isRefreshing())
        return;
    if (refreshing) {
        // Once as the pane appears and once as the loop begins (after the view has set every
        // property of the face); then every second.
        QMetaObject::invokeMethod(
                this,
                [this] {
                    // The call is queued, so refreshing may have been turned off again before it
                    // runs. With this object as its context, it is dropped if the face is
                    // destroyed first.
                    if (!isRefreshing())
                        return;
                    refreshAll();
                    refreshAll();
                },
                Qt::QueuedConnection);
        // Starting the timer here, before the queued call runs, makes isRefreshing() true for the
        // check inside it. The first tick comes 1000 ms later.
        m_refresh.start();
    } else {
        m_refresh.stop();
    }
    Q_EMIT refreshingChanged();
}

void PermissionsFace::refreshAll()
{
    if (m_permissions)
        m_permissions->refreshAll();
}

void PermissionsFace::requestMicrophone()
{
    // The lambda captures its own QPointer and not this face, and tests it when the body runs, as
    // the model may be gone by then.
    MainThreadTask::start([permissions = m_permissions]() -> QCoro::Task<> {
        if (permissions)
            co_await permissions->acquireMicrophone();
    });
}

void PermissionsFace::requestAccessibility()
{
    if (m_permissions)
        m_permissions->acquireAccessibility();
}
