#pragma once

#include <QDBusMessage>
#include <QString>

#include <optional>

// The session's accessibility bus (at-spi-bus-launcher on the session bus). "Enabled" is what
// toolkits read to decide whether to expose their widgets; an application started while it was
// off stays unreachable until it restarts.
//
// isEnabled() answers from a copy that follows the launcher's change signal, so the checks of the
// dictation path never wait for the bus. The copy is made by the first check, which asks the
// launcher itself; watch() makes it sooner without waiting. Switching the bus on or off asks the
// launcher with a short synchronous call, never another application.
class AccessibilityBus
{
public:
    AccessibilityBus() = delete;

    static constexpr int launcherTimeoutMs = 500;

    // Starts following the launcher and asks for its state without waiting. Any thread; the
    // following is done on the main thread.
    static void watch();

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
