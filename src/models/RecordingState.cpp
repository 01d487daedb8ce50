/*
 * Derives from the kind alone whether a dictation is under way, its name and its icon; the start
 * time and message play no part. The switches list all six kinds without a default, so a compiler
 * can warn when a new kind is left out.
 */
#include "models/RecordingState.h"

bool RecordingState::isUnderWay() const
{
    switch (m_kind) {
    case Kind::recording:
    case Kind::transcribing:
    case Kind::processing:
    case Kind::injecting:
        return true;
    case Kind::idle:
    case Kind::error:
        break;
    }
    return false;
}

QString RecordingState::kindName(Kind kind)
{
    switch (kind) {
    case Kind::recording:
        return QStringLiteral("recording");
    case Kind::error:
        return QStringLiteral("error");
    case Kind::idle:
        // Idle leaves the switch to share the final return with values outside the enum.
        break;
    case Kind::transcribing:
        return QStringLiteral("transcribing");
    case Kind::processing:
        return QStringLiteral("processing");
    case Kind::injecting:
        return QStringLiteral("injecting");
    }
    return QStringLiteral("idle");
}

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
    // Only a value outside the enum gets here, and it looks like idle.
    return QStringLiteral("mic");
}
