#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Whether the session's accessibility bus is on, as its launcher last answered, kept fresh
// without waiting: refresh() asks the launcher asynchronously and changed() reports an answer
// that differs from the last. One question is out at a time; refreshes while it is out ask
// once more after its answer, so every refresh is followed by an answer at least as new.
// A launcher that is slow to answer therefore never holds up the caller. Until the first answer
// the bus counts as off. Main thread only.
class AccessibilityBusStatus : public QObject
{
    Q_OBJECT
public:
    // How long an answer is waited for; a question left unanswered counts as off.
    static constexpr int answerTimeoutMs = 10000;

    // `service` is the launcher's bus name on `connection`.
    explicit AccessibilityBusStatus(QDBusConnection connection = QDBusConnection::sessionBus(),
                                    QString service = QString(), QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    bool isAsking() const { return m_asking; }
    void refresh();
    // An answer learned another way (after switching the bus on).
    void setKnown(bool enabled);

Q_SIGNALS:
    void changed(bool enabled);

private:
    void publish(bool enabled);

    QDBusConnection m_connection;
    QString m_service;
    bool m_enabled = false;
    bool m_asking = false;
    bool m_askAgain = false;
    quint64 m_learned = 0;
};
