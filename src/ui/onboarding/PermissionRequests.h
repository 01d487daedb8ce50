#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PermissionAcquisition;

Q_MOC_INCLUDE("permissions/PermissionAcquisition.h")

// The permission model as QML reads it: the statuses by name ("unknown", "granted", "denied",
// "restricted") and the two requests, each started by a click and answered through the statuses.
//
//     PermissionRequests { id: requests; acquisition: controller.permissions }
//     chip.text: requests.microphoneStatus === "granted" ? …
//     onClicked: requests.requestMicrophone()
//
// Main thread only.
class PermissionRequests : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PermissionAcquisition *acquisition READ acquisition WRITE setAcquisition NOTIFY
                       acquisitionChanged)
    Q_PROPERTY(QString microphoneStatus READ microphoneStatus NOTIFY microphoneStatusChanged)
    Q_PROPERTY(QString accessibilityStatus READ accessibilityStatus NOTIFY accessibilityStatusChanged)

public:
    explicit PermissionRequests(QObject *parent = nullptr);

    static void registerType();

    PermissionAcquisition *acquisition() const;
    void setAcquisition(PermissionAcquisition *acquisition);

    // "unknown" while there is no model.
    QString microphoneStatus() const;
    QString accessibilityStatus() const;

    // Each call starts a task of its own once the current event has been handled; the result is
    // dropped, the statuses tell it.
    Q_INVOKABLE void requestMicrophone();
    // Asks at once, within the click: it switches a setting of the whole session.
    Q_INVOKABLE void requestAccessibility();

Q_SIGNALS:
    void acquisitionChanged();
    void microphoneStatusChanged();
    void accessibilityStatusChanged();

private:
    QPointer<PermissionAcquisition> m_acquisition;
};
