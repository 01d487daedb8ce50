/*
 * Plays a bus launcher whose answers come late. The constructor claims a service name and a
 * virtual object on a private session bus connection, and handleMessage() takes each property
 * query, counts it and leaves the reply to a timer. The thread's event loop must run for the timer
 * to fire.
 */
#include "FakeAccessibilityLauncher.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>

// The object's address and the process id go into the names, which keeps them apart from other
// launchers' connections and other processes' services.
FakeAccessibilityLauncher::FakeAccessibilityLauncher(bool enabled, int delayMs)
    : m_connection(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus,
            QStringLiteral("fake-a11y-launcher-%1").arg(quintptr(this)))),
      m_service(QStringLiteral("org.a11y.TestBus.p%1").arg(QCoreApplication::applicationPid())),
      m_enabled(enabled), m_delayMs(delayMs)
{
    m_valid = m_connection.isConnected() && m_connection.registerService(m_service)
            && m_connection.registerVirtualObject(QStringLiteral("/org/a11y/bus"), this);
}

FakeAccessibilityLauncher::~FakeAccessibilityLauncher()
{
    m_connection.unregisterObject(QStringLiteral("/org/a11y/bus"));
    m_connection.unregisterService(m_service);
    QDBusConnection::disconnectFromBus(m_connection.name());
}

QString FakeAccessibilityLauncher::introspect(const QString &) const
{
    return QString();
}

bool FakeAccessibilityLauncher::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    // The arguments of Get are not looked at, so whichever property is asked for, the answer is
    // the same boolean. Returning false leaves other calls to QtDBus.
    if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties")
        || message.member() != QLatin1String("Get"))
        return false;
    ++m_questions;
    ++m_unanswered;
    // Without this mark QtDBus would answer by itself as soon as the handler returns.
    message.setDelayedReply(true);
    const QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusVariant(m_enabled)));
    // With this object as the timer's context, a reply still pending at destruction is dropped
    // instead of touching a dead launcher.
    QTimer::singleShot(m_delayMs, this, [this, reply] {
        --m_unanswered;
        m_connection.send(reply);
    });
    return true;
}
