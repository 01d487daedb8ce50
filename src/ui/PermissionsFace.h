#pragma once

#include "permissions/PermissionAcquisition.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

// The permission model for QML views, which can use neither its enum nor its coroutine:
//
//     PermissionsFace { id: access; permissions: permissions; refreshing: pane.visible }
//     color: access.microphone === "granted" ? Quib.brandBright : Quib.textSecondary
//     onClicked: access.requestMicrophone()
//
// The statuses are the case names ("unknown", "granted", "denied", "restricted"). While
// `refreshing` is on, both are read again at once and then once a second; off (or the face
// gone), the reading stops. Main thread.
class PermissionsFace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PermissionAcquisition *permissions READ permissions WRITE setPermissions NOTIFY
                       permissionsChanged)
    Q_PROPERTY(QString microphone READ microphone NOTIFY microphoneChanged)
    Q_PROPERTY(QString accessibility READ accessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(bool refreshing READ isRefreshing WRITE setRefreshing NOTIFY refreshingChanged)

public:
    static constexpr int refreshIntervalMs = 1000;

    explicit PermissionsFace(QObject *parent = nullptr);

    static void registerType();

    PermissionAcquisition *permissions() const { return m_permissions; }
    void setPermissions(PermissionAcquisition *permissions);
    QString microphone() const;
    QString accessibility() const;
    bool isRefreshing() const { return m_refresh.isActive(); }
    void setRefreshing(bool refreshing);

    Q_INVOKABLE void refreshAll();
    // Each call starts one request of its own; the answer shows as the new status.
    Q_INVOKABLE void requestMicrophone();
    Q_INVOKABLE void requestAccessibility();

Q_SIGNALS:
    void permissionsChanged();
    void microphoneChanged();
    void accessibilityChanged();
    void refreshingChanged();

private:
    QPointer<PermissionAcquisition> m_permissions;
    QTimer m_refresh;
};
