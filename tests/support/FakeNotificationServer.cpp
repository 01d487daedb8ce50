/*
 * Records desktop notifications sent over the session bus. The constructor puts a service object
 * on a worker thread and registers it, Notify() stores summary and body there, and notifications()
 * hands the test a copy of the list. One mutex guards that list, since the two sides run on
 * different threads.
 */
#include "FakeNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QUuid>

class FakeNotificationServer::Service : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<QPair<QString, QString>> shown() const
    {
        QMutexLocker locker(&m_lock);
        return m_shown;
    }

public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        QMutexLocker locker(&m_lock);
        m_shown.append({summary, body});
        // The id is the new length of the list, so ids start at 1. The replaces-id argument is
        // ignored: an update of notification 1 is appended as a further entry and gets 2.
        return uint(m_shown.size());
    }

private:
    mutable QMutex m_lock;
    QList<QPair<QString, QString>> m_shown;
};

FakeNotificationServer::FakeNotificationServer()
    : m_connectionName(QStringLiteral("fake-notifications-")
                       + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_thread.start();
    m_service = new Service;
    // QtDBus delivers calls on the thread the object lives in, so the move comes before the
    // registration.
    m_service->moveToThread(&m_thread);
    QDBusConnection connection =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    m_registered = connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                             m_service, QDBusConnection::ExportAllSlots)
            && connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

FakeNotificationServer::~FakeNotificationServer()
{
    {
        // The inner scope lets go of this handle before the connection is closed by name below.
        QDBusConnection connection(m_connectionName);
        connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        connection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    // The thread has to be finished before the service is deleted from here; otherwise a Notify()
    // could still be running on it.
    m_thread.quit();
    m_thread.wait();
    delete m_service;
}

QList<QPair<QString, QString>> FakeNotificationServer::notifications() const
{
    return m_service->shown();
}

#include "FakeNotificationServer.moc"
