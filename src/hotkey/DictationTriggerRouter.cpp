/*
 * Chooses the action for an event first and runs it afterwards, with bookkeeping that lets a press
 * and its release meet across an await. A held press is counted in m_pendingStarts while its start
 * runs; a release in that time leaves a mark in m_releasedDuringStart, which the resumed press
 * turns into a stop.
 */
#include "hotkey/DictationTriggerRouter.h"

DictationTriggerRouter::DictationTriggerRouter(DictationSettings settings, Actions actions)
    : m_settings(std::move(settings)), m_actions(std::move(actions))
{ }

QCoro::Task<> DictationTriggerRouter::handle(Trigger trigger, Phase phase)
{
    const bool hold = m_settings.hotkeyMode() == HotkeyMode::hold;
    const bool press = phase == Phase::press;
    Action action;
    // A press whose release is meant to stop what it starts.
    bool startsHeldRecording = false;

    switch (trigger) {
    case Trigger::dictate:
        if (press)
            action = hold ? m_actions.startRecording : m_actions.toggleRecording;
        else if (hold)
            action = m_actions.stopRecording;
        startsHeldRecording = press && hold;
        break;
    case Trigger::command:
        // Command mode is always hold-to-talk, whatever the shortcut mode.
        if (m_settings.commandModeEnabled())
            action = press ? m_actions.startCommand : m_actions.stopRecording;
        // Also true with command mode off, but the action is then empty and the method returns
        // before counting.
        startsHeldRecording = press;
        break;
    case Trigger::humanized:
        if (press)
            action = hold ? m_actions.startHumanized : m_actions.toggleHumanized;
        else if (hold)
            action = m_actions.stopRecording;
        startsHeldRecording = press && hold;
        break;
    case Trigger::translateSelection:
        if (press)
            action = m_actions.translateSelection;
        break;
    case Trigger::improveSelection:
        if (press)
            action = m_actions.improveSelection;
        break;
    case Trigger::readSelection:
        if (press)
            action = m_actions.readSelection;
        break;
    }
    // Calling an empty std::function would throw, so events without an action end here.
    if (!action)
        co_return;

    if (!press) {
        if (m_pendingStarts.value(trigger) > 0)
            m_releasedDuringStart.insert(trigger);
        co_await action();
        co_return;
    }
    if (!startsHeldRecording) {
        co_await action();
        co_return;
    }

    ++m_pendingStarts[trigger];
    co_await action();
    // The mark waits for the last of overlapping starts: with two pending, the first goes from 2
    // to 1 and returns, the second reaches 0, removes the mark and stops.
    if (--m_pendingStarts[trigger] > 0 || !m_releasedDuringStart.remove(trigger))
        co_return;
    const Action stop = m_actions.stopRecording;
    if (stop)
        co_await stop();
}
