#pragma once

#include "models/RecordingState.h"

#include <QObject>
#include <QString>

#include <optional>

// The recording states a component can be asked to show, by name.
namespace UiShotRecording {

// "idle", "recording", "transcribing", "processing", "injecting", "error" (with `message`).
std::optional<RecordingState> state(const QString &name, const QString &message);
// The names above, for refusals and help texts.
QString names();

} // namespace UiShotRecording

// The recording controller as the try-it pane reads it, in one state.
class RecordingControllerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RecordingState state READ state CONSTANT)
public:
    explicit RecordingControllerStandIn(const RecordingState &state) : m_state(state) { }
    RecordingState state() const { return m_state; }

private:
    RecordingState m_state;
};
