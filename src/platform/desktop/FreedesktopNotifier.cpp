/*
 * Sends one notification as a blocking Notify call on the session bus and reports whether the
 * service accepted it; an error reply, which also covers a timeout or a missing bus, is logged and
 * becomes false.
 */
#include "platform/desktop/FreedesktopNotifier.h"

#include "BuildConfig.h"
#include "support/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "Vexlo.notifications")

constexpr int replyTimeoutMs = 1000;

} // namespace

bool FreedesktopNotifier::notify(const QString &summary, const QString &body)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(VEXLO_APPLICATION_ID)}};
    // Notify takes its arguments in this order, and the D-Bus types follow from the C++ types,
    // hence uint(0) (replace no earlier notification) and int(-1) (the service picks the display
    // time).
    message << QStringLiteral("Vexlo") << uint(0) << QStringLiteral(VEXLO_APPLICATION_ID) << summary
            << body << QStringList() << hints << int(-1);
    const QDBusMessage reply =
            QDBusConnection::sessionBus().call(message, QDBus::Block, replyTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        Log::warning(lcNotifications,
                     QStringLiteral("notification not shown: ") + reply.errorMessage());
        return false;
    }
    return true;
}
