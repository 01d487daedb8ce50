#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

// An accessibility bus launcher on the session bus under a name of its own, as
// at-spi-bus-launcher answers "is the bus on?", but only after `delayMs`: a launcher that is
// slow to start or busy. Answers from a connection of its own, on this thread's event loop.
class FakeAccessibilityLauncher : public QDBusVirtualObject
{
    Q_OBJECT
public:
    FakeAccessibilityLauncher(bool enabled, int delayMs);
    ~FakeAccessibilityLauncher() override;

    bool isValid() const { return m_valid; }
    QString service() const { return m_service; }
    // Questions received, and those not answered yet.
    int questions() const { return m_questions; }
    int unanswered() const { return m_unanswered; }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusConnection m_connection;
    QString m_service;
    bool m_enabled;
    int m_delayMs;
    bool m_valid = false;
    int m_questions = 0;
    int m_unanswered = 0;
};
