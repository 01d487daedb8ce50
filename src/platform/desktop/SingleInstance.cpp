/*
 * Uses ownership of a session-bus name to tell the first start from later ones. claim() exports
 * the object, then asks for the name, and its result says how to go on: a secondary calls
 * activatePrimary(), whose Activate call reaches the adaptor in the primary and comes out there as
 * activationRequested(). m_registered is set only for the primary and tells the destructor whether
 * there is a name and an object to give back.
 */
#include "platform/desktop/SingleInstance.h"

#include "platform/desktop/SingleInstanceAdaptor.h"
#include "support/Logging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcInstance, "Vexlo.instance")

namespace {
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
}

SingleInstance::SingleInstance(const QString &applicationId, const QDBusConnection &connection,
                               QObject *parent)
    : QObject(parent), m_applicationId(applicationId), m_connection(connection)
{
    // Not a leak: the adaptor makes this object its parent and is deleted with it. It has to exist
    // before claim(), where ExportAdaptors publishes the adaptors among the children.
    new SingleInstanceAdaptor(*this);
}

SingleInstance::~SingleInstance()
{
    // Only a primary still holds the name and the object; on its other outcomes claim() leaves
    // nothing registered.
    if (!m_registered)
        return;
    m_connection.unregisterObject(objectPath(m_applicationId));
    if (m_connection.interface())
        m_connection.interface()->unregisterService(m_applicationId);
}

QString SingleInstance::objectPath(const QString &applicationId)
{
    // As org.freedesktop.Application names it: the id with dots as slashes.
    QString path = QLatin1Char('/') + applicationId;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    // D-Bus object paths allow no hyphen, so "org.example.My-App" becomes "/org/example/My_App".
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

SingleInstance::Role SingleInstance::claim()
{
    if (!m_connection.isConnected() || !m_connection.interface()) {
        Log::warning(lcInstance, QStringLiteral("No session bus; this start runs on its own"));
        return Role::alone;
    }
    // The object is in place before the name is ours, so no caller finds the name without it.
    if (!m_connection.registerObject(objectPath(m_applicationId), this,
                                     QDBusConnection::ExportAdaptors)) {
        Log::warning(lcInstance,
                     QStringLiteral("The path %1 is taken on the session bus")
                             .arg(objectPath(m_applicationId)));
        return Role::alone;
    }
    // Without queueing, a taken name is answered at once and this process cannot become its owner
    // later, after it has already acted as a secondary. Without replacement, a later start cannot
    // take the name away from the primary.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            m_connection.interface()->registerService(
                    m_applicationId, QDBusConnectionInterface::DontQueueService,
                    QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Role::primary;
    }
    // The name is not ours, so the object goes too. A failed call says nothing about another
    // instance, so that start runs alone; a valid answer other than ServiceRegistered means that
    // the name has an owner.
    m_connection.unregisterObject(objectPath(m_applicationId));
    if (!reply.isValid()) {
        Log::warning(lcInstance,
                     QStringLiteral("The session bus refused the name %1: %2")
                             .arg(m_applicationId, reply.error().message()));
        return Role::alone;
    }
    return Role::secondary;
}

bool SingleInstance::activatePrimary(int timeoutMs)
{
    QDBusMessage call =
            QDBusMessage::createMethodCall(m_applicationId, objectPath(m_applicationId),
                                           applicationInterface, QStringLiteral("Activate"));
    QVariantMap platformData;
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (!startupId.isEmpty())
        platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startupId));
    call << platformData;
    // The event loop runs while waiting, so an answer from this very process arrives too.
    const QDBusMessage reply = m_connection.call(call, QDBus::BlockWithGui, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    Log::error(lcInstance,
               QStringLiteral("Vexlo is already running but did not answer: %1")
                       .arg(reply.errorMessage()));
    return false;
}
