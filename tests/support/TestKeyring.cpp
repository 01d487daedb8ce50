/*
 * Locks and unlocks the login collection through blocking calls to the Secret Service on the
 * session bus. Each request goes through call(), and its reply counts only if it is a normal
 * method return. After their request, both operations read the Locked property again, since a
 * reply alone does not show the collection's state. Unlocking also needs a session, whose path
 * travels inside the secret it sends.
 */
#include "TestKeyring.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString loginPath = QStringLiteral("/org/freedesktop/secrets/collection/login");
const QByteArray sessionPassword = "vexlo-test"; // what scripts/test-session unlocks it with

// A secret as the Secret Service carries it: (session, parameters, value, content type).
struct Secret
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The field order is the wire format, so it must stay the same here and in the reading operator.
QDBusArgument &operator<<(QDBusArgument &argument, const Secret &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Secret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // After 5 seconds without an answer this returns an error message, which callers see as a
    // reply of another type.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

} // namespace

// Must stand at global scope and before the first QVariant made from a Secret.
Q_DECLARE_METATYPE(Secret)

namespace TestKeyring {

bool isLoginLocked()
{
    const QDBusMessage reply = call(
            loginPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    // Get wraps the property in a D-Bus variant, hence the double unpacking.
    return reply.type() == QDBusMessage::ReplyMessage
            && reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

bool lockLogin()
{
    // Lock takes an array of object paths, so the single path goes in a list.
    const QDBusMessage reply = call(
            servicePath, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
            {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(loginPath)})});
    return reply.type() == QDBusMessage::ReplyMessage && isLoginLocked();
}

bool unlockLogin()
{
    if (!isLoginLocked())
        return true;
    // Qt can marshal the struct only once its type is registered, so this precedes the call that
    // carries it.
    qDBusRegisterMetaType<Secret>();
    // Unlocking asks for the password through a prompt; gnome-keyring also takes it directly.
    const QDBusMessage session =
            call(servicePath, QStringLiteral("org.freedesktop.Secret.Service"),
                 QStringLiteral("OpenSession"),
                 {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    // OpenSession answers with two values, the algorithm's output and the session path; only the
    // second is used.
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() != 2)
        return false;
    // A "plain" session does not encrypt, so the parameters stay empty and the value is sent as it
    // is.
    const Secret secret{session.arguments().at(1).value<QDBusObjectPath>(), QByteArray(),
                        sessionPassword, QStringLiteral("text/plain")};
    const QDBusMessage reply =
            call(servicePath,
                 QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                 QStringLiteral("UnlockWithMasterPassword"),
                 {QVariant::fromValue(QDBusObjectPath(loginPath)), QVariant::fromValue(secret)});
    return reply.type() == QDBusMessage::ReplyMessage && !isLoginLocked();
}

} // namespace TestKeyring
