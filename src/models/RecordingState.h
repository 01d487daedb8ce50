#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// What the dictation is doing right now, as every status view shows it. The initial state is idle.
class RecordingState
{
public:
    // In declaration order; only recording (start time) and error (message) carry a payload.
    enum class Kind { recording, error, idle, transcribing, processing, injecting };

    RecordingState() = default;

    static RecordingState recording(const QDateTime &startedAt)
    {
        return RecordingState(Kind::recording, startedAt);
    }
    // The message is already localised, ready to show.
    static RecordingState error(const QString &message)
    {
        return RecordingState(Kind::error, {}, message);
    }
    static RecordingState idle() { return RecordingState(); }
    static RecordingState transcribing() { return RecordingState(Kind::transcribing); }
    static RecordingState processing() { return RecordingState(Kind::processing); }
    static RecordingState injecting() { return RecordingState(Kind::injecting); }

    Kind kind() const { return m_kind; }
    QDateTime startedAt() const { return m_startedAt; }
    QString message() const { return m_message; }

    // A dictation is on its way: recording, transcribing, processing or injecting.
    bool isUnderWay() const;

    // The case in lower case: "recording", "error", "idle", "transcribing", "processing",
    // "injecting" (for logs and views).
    static QString kindName(Kind kind);

    // The icon name status views draw: "mic", "mic.fill", "waveform", "sparkles",
    // "checkmark.circle", "exclamationmark.triangle".
    QString statusIcon() const;

    // Same case and, for recording and error, the same start time or message.
    bool operator==(const RecordingState &other) const = default;

private:
    explicit RecordingState(Kind kind, const QDateTime &startedAt = {}, const QString &message = {})
        : m_kind(kind), m_startedAt(startedAt), m_message(message)
    { }

    Kind m_kind = Kind::idle;
    QDateTime m_startedAt;
    QString m_message;
};

Q_DECLARE_METATYPE(RecordingState)
