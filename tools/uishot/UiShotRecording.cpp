/*
 * Matches a state's name exactly, case included, and gives nullopt for an unknown one, so that a
 * caller can refuse it and quote names().
 */
#include "UiShotRecording.h"

#include <QDateTime>

namespace UiShotRecording {

std::optional<RecordingState> state(const QString &name, const QString &message)
{
    if (name == QLatin1String("idle"))
        return RecordingState::idle();
    // The recording starts at the system's time, not at a clock given with --now.
    if (name == QLatin1String("recording"))
        return RecordingState::recording(QDateTime::currentDateTime());
    if (name == QLatin1String("transcribing"))
        return RecordingState::transcribing();
    if (name == QLatin1String("processing"))
        return RecordingState::processing();
    if (name == QLatin1String("injecting"))
        return RecordingState::injecting();
    if (name == QLatin1String("error"))
        return RecordingState::error(message);
    return std::nullopt;
}

QString names()
{
    // Written by hand: a name added to state() has to be added here too.
    return QStringLiteral("idle, recording, transcribing, processing, injecting, error");
}

} // namespace UiShotRecording
