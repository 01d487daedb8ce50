#pragma once

#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// The desktop's notification service at the wire: owns org.freedesktop.Notifications on a bus
// connection of its own, answered on a thread of its own (so a caller that blocks on the main
// thread still gets its answer), and records what it was asked to show.
class FakeNotificationServer
{
public:
    FakeNotificationServer();
    ~FakeNotificationServer();
    FakeNotificationServer(const FakeNotificationServer &) = delete;
    FakeNotificationServer &operator=(const FakeNotificationServer &) = delete;

    bool isRegistered() const { return m_registered; }
    // Summary and body of each notification, in order.
    QList<QPair<QString, QString>> notifications() const;

private:
    class Service;
    QThread m_thread;
    Service *m_service = nullptr;
    QString m_connectionName;
    bool m_registered = false;
};
