#pragma once

#include "models/DictationStyle.h"
#include "models/RecordingState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class DictationRun;

// The state machine every view of a dictation follows. Turns the requests to start, toggle and
// stop a dictation or to start a command run into calls of the dictation run, and publishes the
// resulting state, the last delivered text and the current failure message. Whether a start is
// refused, and for how long its message shows, is the run's decision. Main thread.
class RecordingController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RecordingState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString lastTranscript READ lastTranscript NOTIFY lastTranscriptChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    using StateCallback = std::function<void(const RecordingState &state)>;

    static constexpr quint64 defaultTransientErrorDelay = 3'000'000'000;

    // Registers the silence auto-stop with the run.
    RecordingController(DictationRun &dictationRun, quint64 transientErrorDelayNanoseconds,
                        QObject *parent = nullptr);

    RecordingState state() const { return m_state; }
    // The run it drives; views read its context (not observable: read it on a state change).
    DictationRun &dictationRun() const { return m_dictationRun; }
    QString lastTranscript() const { return m_lastTranscript; }
    // Empty while there is none.
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasErrorMessage() const { return m_errorMessage.has_value(); }

    // Called after every assignment of the state, also when the value did not change.
    void setOnStateChange(StateCallback callback) { m_onStateChange = std::move(callback); }

    // Each returns once what it started has ended: the run has started or been refused (and
    // its message has shown), the dictation has been delivered or has failed.
    QCoro::Task<> startRecording(std::optional<DictationStyle> styleOverride);
    QCoro::Task<> toggleRecording(std::optional<DictationStyle> styleOverride);
    QCoro::Task<> stopRecording();
    QCoro::Task<> startCommand();

Q_SIGNALS:
    void stateChanged();
    void lastTranscriptChanged();
    void errorMessageChanged();

private:
    friend class TestRecordingController; // assigns states directly

    QCoro::Task<> startRun(bool command, std::optional<DictationStyle> styleOverride);
    QCoro::Task<> showTransientError(QString message, std::optional<quint64> delayNanoseconds);
    void setState(const RecordingState &state);
    void setLastTranscript(const QString &text);
    void setErrorMessage(const std::optional<QString> &message);

    RecordingState m_state;
    QString m_lastTranscript;
    std::optional<QString> m_errorMessage;
    StateCallback m_onStateChange;
    DictationRun &m_dictationRun;
    quint64 m_transientErrorDelayNanoseconds;
    int m_pendingStarts = 0; // starts awaiting the run
    bool m_stopRequestedWhileStarting = false;
};
