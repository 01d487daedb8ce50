#include "models/RecordingState.h"

QString RecordingState::statusIcon() const
{
    switch (m_kind) {
    case Kind::idle:
        return QStringLiteral("mic");
    case Kind::recording:
        return QStringLiteral("mic.fill");
    case Kind::transcribing:
        return QStringLiteral("waveform");
    case Kind::processing:
        return QStringLiteral("sparkles");
    case Kind::injecting:
        return QStringLiteral("checkmark.circle");
    case Kind::error:
        return QStringLiteral("exclamationmark.triangle");
    }
    return QStringLiteral("mic");
}
