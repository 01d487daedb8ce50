#pragma once

#include "models/RecordingState.h"

#include <QString>

#include <optional>

// The recording states a component can be asked to show, by name.
namespace UiShotRecording {

// "idle", "recording", "transcribing", "processing", "injecting", "error" (with `message`).
std::optional<RecordingState> state(const QString &name, const QString &message);
// The names above, for refusals and help texts.
QString names();

} // namespace UiShotRecording
