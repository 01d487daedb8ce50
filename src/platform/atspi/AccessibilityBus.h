#pragma once

#include <QDBusMessage>
#include <QString>

#include <optional>

// The session's accessibility bus (at-spi-bus-launcher on the session bus). "Enabled" is what
// toolkits read to decide whether to expose their widgets; an application started while it was
// off stays unreachable until it restarts. Short synchronous calls to the launcher, never to
// another application.
class AccessibilityBus
{
public:
    AccessibilityBus() = delete;

    static constexpr int launcherTimeoutMs = 500;

    static bool isEnabled();
    // Switches the bus on when it is off (and logs that); answers whether it is on now.
    static bool enable();
    static bool setEnabled(bool enabled);
    // The address to connect to; none when the launcher is not running.
    static std::optional<QString> address();

    // The question isEnabled() asks, for callers that wait for the answer without blocking;
    // `service` is the launcher's bus name.
    static QDBusMessage isEnabledQuery(const QString &service = launcherService());
    // What an answer to that question says; an error or no answer counts as off.
    static bool isEnabledAnswer(const QDBusMessage &reply);
    static QString launcherService();
};
