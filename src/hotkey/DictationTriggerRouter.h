#pragma once

#include "models/DictationSettings.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>

#include <functional>

// Turns a shortcut or mouse-button event into at most one action of the recording controller or
// the selection assistants. The shortcut mode and the command-mode switch are read at every event.
//
// | trigger             | press                                | release                          |
// | dictate             | hold: startRecording, else toggle    | hold: stopRecording              |
// | command             | command mode on: startCommand        | command mode on: stopRecording   |
// | humanized           | hold: startHumanized, else toggle    | hold: stopRecording              |
// | the three selection | their own action                     | nothing                          |
//
// A release that comes while the start of the same press is still awaited (a permission prompt,
// a slow readiness check) finds nothing recording yet; the router stops again once that start
// has finished, so the recording never outlives the released key.
class DictationTriggerRouter
{
public:
    enum class Trigger {
        dictate,
        command,
        humanized,
        translateSelection,
        improveSelection,
        readSelection,
    };
    enum class Phase { press, release };

    using Action = std::function<QCoro::Task<>()>;
    struct Actions
    {
        Action startRecording;
        Action toggleRecording;
        Action stopRecording;
        Action startCommand;
        Action startHumanized;
        Action toggleHumanized;
        Action translateSelection;
        Action improveSelection;
        Action readSelection;
    };

    DictationTriggerRouter(DictationSettings settings, Actions actions);

    // Runs the action the event maps to and returns when it has finished.
    QCoro::Task<> handle(Trigger trigger, Phase phase);

private:
    DictationSettings m_settings;
    Actions m_actions;
    QHash<Trigger, int> m_pendingStarts;
    QSet<Trigger> m_releasedDuringStart;
};
