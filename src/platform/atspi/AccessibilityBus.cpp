#include "platform/atspi/AccessibilityBus.h"

#include "support/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

Q_LOGGING_CATEGORY(lcAccessibility, "Vexlo.accessibility")

const QString launcherPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

std::optional<QDBusMessage> callLauncher(const QString &interface, const QString &method,
                                         const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(AccessibilityBus::launcherService(),
                                                          launcherPath, interface, method);
    message.setArguments(arguments);
    // No auto-start: a session without the launcher simply has no accessibility.
    message.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
            message, QDBus::Block, AccessibilityBus::launcherTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

} // namespace

QString AccessibilityBus::launcherService()
{
    return QStringLiteral("org.a11y.Bus");
}

QDBusMessage AccessibilityBus::isEnabledQuery(const QString &service)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
            service, launcherPath, propertiesInterface, QStringLiteral("Get"));
    message.setArguments({statusInterface, QStringLiteral("IsEnabled")});
    message.setAutoStartService(false);
    return message;
}

bool AccessibilityBus::isEnabledAnswer(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool AccessibilityBus::isEnabled()
{
    return isEnabledAnswer(
            QDBusConnection::sessionBus().call(isEnabledQuery(), QDBus::Block, launcherTimeoutMs));
}

bool AccessibilityBus::setEnabled(bool enabled)
{
    return callLauncher(propertiesInterface, QStringLiteral("Set"),
                        {statusInterface, QStringLiteral("IsEnabled"),
                         QVariant::fromValue(QDBusVariant(enabled))})
            .has_value();
}

bool AccessibilityBus::enable()
{
    if (isEnabled())
        return true;
    if (!setEnabled(true) || !isEnabled()) {
        Log::warning(lcAccessibility,
                     QStringLiteral("Accessibility is off and could not be switched on (no "
                                    "accessibility bus)"));
        return false;
    }
    Log::info(lcAccessibility,
              QStringLiteral("Accessibility was off and is now on; applications started "
                             "before now become reachable after a restart"));
    return true;
}

std::optional<QString> AccessibilityBus::address()
{
    const std::optional<QDBusMessage> reply =
            callLauncher(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    const QString address = reply->arguments().constFirst().toString();
    if (address.isEmpty())
        return std::nullopt;
    return address;
}
