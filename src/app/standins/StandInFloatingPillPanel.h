#pragma once

#include "models/DictationSettings.h"

#include <QObject>
#include <QPointer>

class RecordingController;

// Stand-in for the floating recording pill until the overlay exists: it keeps the recording
// controller weakly and the dictation settings, and show() decides, as the pill will, whether the
// pill is up: always while a dictation is under way or an error shows, when idle only while
// "show_idle_pill" is on. Nothing is drawn. The overlay's issue replaces it.
class StandInFloatingPillPanel : public QObject
{
    Q_OBJECT
public:
    StandInFloatingPillPanel(RecordingController &recordingController, DictationSettings settings,
                             QObject *parent = nullptr);

    // Shows, refreshes or hides the pill for the current state.
    void show();

    bool isShown() const { return m_shown; }
    int showCount() const { return m_showCount; }

private:
    QPointer<RecordingController> m_recordingController;
    DictationSettings m_settings;
    bool m_shown = false;
    int m_showCount = 0;
};
