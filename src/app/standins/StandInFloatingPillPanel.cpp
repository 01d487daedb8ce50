/*
 * Works out from the recording state and the idle setting whether a pill would be up, and counts
 * the requests to show it.
 */
#include "app/standins/StandInFloatingPillPanel.h"

#include "core/dictation/RecordingController.h"

StandInFloatingPillPanel::StandInFloatingPillPanel(RecordingController &recordingController,
                                                   DictationSettings settings, QObject *parent)
    : QObject(parent), m_recordingController(&recordingController), m_settings(settings)
{ }

void StandInFloatingPillPanel::show()
{
    ++m_showCount;
    // The weak pointer turns null once the controller is destroyed, which then counts as idle.
    const bool idle = !m_recordingController
            || m_recordingController->state().kind() == RecordingState::Kind::idle;
    m_shown = !idle || m_settings.showIdlePill();
}
