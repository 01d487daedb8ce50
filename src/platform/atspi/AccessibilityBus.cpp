#include "platform/atspi/AccessibilityBus.h"

#include "support/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

Q_LOGGING_CATEGORY(lcAccessibility, "Vexlo.accessibility")

constexpr int launcherTimeoutMs = 500;

const QString launcherService = QStringLiteral("org.a11y.Bus");
const QString launcherPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

std::optional<QDBusMessage> callLauncher(const QString &interface, const QString &method,
                                         const QVariantList &arguments = {})
{
    QDBusMessage message =
            QDBusMessage::createMethodCall(launcherService, launcherPath, interface, method);
    message.setArguments(arguments);
    // No auto-start: a session without the launcher simply has no accessibility.
    message.setAutoStartService(false);
    const QDBusMessage reply =
            QDBusConnection::sessionBus().call(message, QDBus::Block, launcherTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

} // namespace

bool AccessibilityBus::isEnabled()
{
    const std::optional<QDBusMessage> reply =
            callLauncher(propertiesInterface, QStringLiteral("Get"),
                         {statusInterface, QStringLiteral("IsEnabled")});
    if (!reply || reply->arguments().isEmpty())
        return false;
    return reply->arguments().constFirst().value<QDBusVariant>().variant().toBool();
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
