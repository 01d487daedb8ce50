#pragma once

#include "hotkey/DictationTriggerRouter.h"

#include <QStringList>

// Router actions that stand in for the recording controller and the selection assistants: each
// notes its name in entries when it begins. The actions named in `slow` then wait `delayMs` and
// note "<name> done". The actions refer to this object, which must outlive them.
class RouterActionLog
{
public:
    explicit RouterActionLog(QStringList slow = {}, int delayMs = 200);

    DictationTriggerRouter::Actions actions();

    QStringList entries;

private:
    DictationTriggerRouter::Action action(const QString &name);

    QStringList m_slow;
    int m_delayMs;
};
