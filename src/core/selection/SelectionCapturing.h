#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Reads the text the user has selected in the frontmost application, for the selection
// assistants.
class SelectionCapturing
{
public:
    virtual ~SelectionCapturing() = default;

    // The selection trimmed at both ends, never empty; throws SelectionCaptureError.
    virtual QCoro::Task<QString> captureSelectedText() = 0;
};
