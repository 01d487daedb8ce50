/*
 * Produces one coroutine per router action, all appending to the same list, so the order of
 * entries shows how runs overlap.
 */
#include "RouterActionLog.h"

#include <QCoroTimer>
#include <QTimer>

RouterActionLog::RouterActionLog(QStringList slow, int delayMs)
    : m_slow(std::move(slow)), m_delayMs(delayMs)
{ }

DictationTriggerRouter::Actions RouterActionLog::actions()
{
    // Filled by position, so this order must match the fields of Actions.
    return {
            action(QStringLiteral("startRecording")),
            action(QStringLiteral("toggleRecording")),
            action(QStringLiteral("stopRecording")),
            action(QStringLiteral("startCommand")),
            action(QStringLiteral("startHumanized")),
            action(QStringLiteral("toggleHumanized")),
            action(QStringLiteral("translateSelection")),
            action(QStringLiteral("improveSelection")),
            action(QStringLiteral("readSelection")),
    };
}

DictationTriggerRouter::Action RouterActionLog::action(const QString &name)
{
    // The name lives in the closure and is read again after the wait, so the Action must survive
    // until a slow run ends.
    return [this, name]() -> QCoro::Task<> {
        entries << name;
        if (!m_slow.contains(name))
            co_return;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(m_delayMs);
        co_await timer;
        entries << name + QStringLiteral(" done");
    };
}
