/*
 * Drives the recording state from idle through recording, transcribing, processing and injecting
 * back to idle, with an error state that ends by itself after a delay. Both kinds of start go
 * through one routine that awaits the run and publishes the recording state only once the run has
 * really started. A stop that arrives before that is remembered and carried out right after the
 * start. Each coroutine watches the controller through a QPointer and gives up after an await if
 * the controller has been destroyed meanwhile.
 */
#include "core/dictation/RecordingController.h"

#include "core/dictation/DictationRun.h"
#include "support/Logging.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <chrono>

Q_LOGGING_CATEGORY(lcRecording, "Vexlo")

namespace {

// The pointer is taken by value, so the coroutine frame owns its copy. The state is checked here
// because a plain stopRecording() call outside a recording would, with a start pending, be noted
// as a stop for that start.
QCoro::Task<> stopIfRecording(QPointer<RecordingController> controller)
{
    if (controller && controller->state().kind() == RecordingState::Kind::recording)
        co_await controller->stopRecording();
}

} // namespace

RecordingController::RecordingController(DictationRun &dictationRun,
                                         quint64 transientErrorDelayNanoseconds, QObject *parent)
    : QObject(parent), m_dictationRun(dictationRun),
      m_transientErrorDelayNanoseconds(transientErrorDelayNanoseconds)
{
    QPointer<RecordingController> self(this);
    // The lambda is no coroutine itself: it passes its captured pointer on as an argument, so the
    // task doesn't depend on the lambda staying alive.
    m_dictationRun.configureAutoStop([self] { return stopIfRecording(self); });
}

void RecordingController::setState(const RecordingState &state)
{
    // Compared before the assignment, since afterwards the two would be equal and the signal would
    // never be sent.
    const bool changed = m_state != state;
    m_state = state;
    if (changed)
        Q_EMIT stateChanged();
    if (m_onStateChange)
        m_onStateChange(m_state);
}

void RecordingController::setLastTranscript(const QString &text)
{
    if (m_lastTranscript == text)
        return;
    m_lastTranscript = text;
    Q_EMIT lastTranscriptChanged();
}

void RecordingController::setErrorMessage(const std::optional<QString> &message)
{
    // No message and an empty message count as different here, although errorMessage() returns an
    // empty string for both.
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

QCoro::Task<> RecordingController::startRecording(std::optional<DictationStyle> styleOverride)
{
    return startRun(false, styleOverride);
}

QCoro::Task<> RecordingController::startCommand()
{
    return startRun(true, std::nullopt);
}

QCoro::Task<> RecordingController::startRun(bool command,
                                            std::optional<DictationStyle> styleOverride)
{
    // The state stays idle while a start is awaited, so a second start can pass this check too.
    // That is why pending starts are counted and not just flagged.
    if (m_state.kind() != RecordingState::Kind::idle)
        co_return;
    QPointer<RecordingController> self(this);
    ++m_pendingStarts;
    const DictationRun::StartOutcome outcome = co_await m_dictationRun.start(
            command ? DictationRun::Kind::command() : DictationRun::Kind::dictation(styleOverride));
    if (!self)
        co_return;
    --m_pendingStarts;

    if (!outcome.isStarted()) {
        // The stop request is kept while another start is pending. With two pending starts and one
        // stop, a refusal of the first lowers the count from 2 to 1 and keeps the request; the
        // second, once started, stops at once.
        if (m_pendingStarts == 0)
            m_stopRequestedWhileStarting = false;
        const DictationRun::StartFailure failure = outcome.failure();
        co_await showTransientError(failure.message, failure.displayNanoseconds);
        co_return;
    }

    // A release handled while the start was pending must not leave the recording running.
    const bool stopAtOnce = m_stopRequestedWhileStarting;
    // Cleared before stopping, or the request would also end the next recording.
    m_stopRequestedWhileStarting = false;
    setErrorMessage(std::nullopt);
    // Must come before the stop below, which acts only in the recording state.
    setState(RecordingState::recording(outcome.startedAt()));
    if (stopAtOnce)
        co_await stopRecording();
}

QCoro::Task<> RecordingController::stopRecording()
{
    if (m_state.kind() != RecordingState::Kind::recording) {
        if (m_pendingStarts > 0)
            m_stopRequestedWhileStarting = true;
        co_return;
    }
    QPointer<RecordingController> self(this);
    // Leaving the recording state before the await makes a second stop during the run a no-op.
    setState(RecordingState::transcribing());
    DictationRun::ProgressCallback onProgress = [self](DictationRun::Progress progress) {
        if (!self)
            return;
        self->setState(progress == DictationRun::Progress::processing
                               ? RecordingState::processing()
                               : RecordingState::injecting());
    };
    const DictationRun::FinishOutcome outcome = co_await m_dictationRun.finish(onProgress);
    if (!self)
        co_return;

    if (!outcome.isDelivered()) {
        const DictationRun::Failure failure = outcome.failure();
        // A failure can still carry a transcript, which is then kept as the last one.
        if (failure.lastTranscript)
            setLastTranscript(*failure.lastTranscript);
        co_await showTransientError(failure.message, std::nullopt);
        co_return;
    }
    setLastTranscript(outcome.deliveredText());
    setErrorMessage(std::nullopt);
    setState(RecordingState::idle());
}

QCoro::Task<> RecordingController::toggleRecording(std::optional<DictationStyle> styleOverride)
{
    switch (m_state.kind()) {
    case RecordingState::Kind::recording:
        co_await stopRecording();
        break;
    // A start is refused in any state but idle, so the error has to be cleared first. The
    // coroutine still waiting to end that error display finds another state when it wakes.
    case RecordingState::Kind::error:
        // Cuts the error display short.
        setState(RecordingState::idle());
        co_await startRecording(styleOverride);
        break;
    case RecordingState::Kind::idle:
        co_await startRecording(styleOverride);
        break;
    case RecordingState::Kind::transcribing:
    case RecordingState::Kind::processing:
    case RecordingState::Kind::injecting:
        Log::info(lcRecording,
                  QStringLiteral("Hotkey während Verarbeitung ignoriert (state=%1).")
                          .arg(RecordingState::kindName(m_state.kind())));
        break;
    }
}

QCoro::Task<> RecordingController::showTransientError(QString message,
                                                      std::optional<quint64> delayNanoseconds)
{
    QPointer<RecordingController> self(this);
    setState(RecordingState::error(message));
    // The message stays set after the state has returned to idle; the next successful start or
    // delivery clears it.
    setErrorMessage(message);
    const std::chrono::nanoseconds delay(
            delayNanoseconds.value_or(m_transientErrorDelayNanoseconds));
    // Suspends this coroutine without blocking the event loop, so a new dictation can begin during
    // the wait.
    co_await QCoro::sleepFor(delay);
    if (!self)
        co_return;
    // A newer dictation, or another message, owns the state now.
    if (m_state.kind() == RecordingState::Kind::error && m_state.message() == message)
        setState(RecordingState::idle());
}
