#pragma once

#include "core/desktop/TextInjector.h"
#include "core/selection/SelectionCapturing.h"

// The selection of the focused field, read through the shared text injector: its accessible
// selected text, else what a copy keystroke puts on the clipboard (which is put back).
//
// It only reads whether accessibility is available and never switches it on: without it the
// capture fails before any keystroke is sent or the clipboard is touched. Main thread.
class SelectionCaptureService : public SelectionCapturing
{
public:
    explicit SelectionCaptureService(TextInjector textInjector);

    // Throws SelectionCaptureError::accessibilityMissing without accessibility and
    // SelectionCaptureError::noSelection when nothing but white space is selected.
    QCoro::Task<QString> captureSelectedText() override;

private:
    TextInjector m_textInjector;
};
