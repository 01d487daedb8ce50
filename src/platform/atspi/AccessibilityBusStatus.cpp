#include "platform/atspi/AccessibilityBusStatus.h"

#include "platform/atspi/AccessibilityBus.h"

#include <QDBusPendingCallWatcher>

#include <utility>

AccessibilityBusStatus::AccessibilityBusStatus(QDBusConnection connection, QString service,
                                               QObject *parent)
    : QObject(parent), m_connection(std::move(connection)),
      m_service(service.isEmpty() ? AccessibilityBus::launcherService() : std::move(service))
{ }

void AccessibilityBusStatus::refresh()
{
    if (m_asking) {
        // The answer on its way may be older than this call: ask once more after it.
        m_askAgain = true;
        return;
    }
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(
            m_connection.asyncCall(AccessibilityBus::isEnabledQuery(m_service), answerTimeoutMs),
            this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked = m_learned] {
        watcher->deleteLater();
        m_asking = false;
        // Asked before the state was learned another way: the answer is older.
        if (asked == m_learned)
            publish(AccessibilityBus::isEnabledAnswer(watcher->reply()));
        if (std::exchange(m_askAgain, false))
            refresh();
    });
}

void AccessibilityBusStatus::setKnown(bool enabled)
{
    ++m_learned;
    publish(enabled);
}

void AccessibilityBusStatus::publish(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT changed(enabled);
}
