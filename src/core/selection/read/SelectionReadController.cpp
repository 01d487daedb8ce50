/*
 * Runs the read-aloud shortcut: readSelection() captures the text, startSpeaking() hands it to the
 * speech service, and speakInBackground() publishes how it ended. Two separate guards are at work:
 * m_capturing keeps captures from overlapping, while the token and m_speechGeneration tell a
 * finishing speech whether it still counts. The preview shares the stateChanged signal with the
 * state, so m_activePreview is updated before setState() is called.
 */
#include "core/selection/read/SelectionReadController.h"

#include "core/selection/SelectionCapturing.h"
#include "core/selection/SelectionSteps.h"
#include "core/selection/read/SelectionSpeechError.h"
#include "core/selection/read/SelectionSpeechServicing.h"
#include "support/Localization.h"

using Kind = SelectionReadState::Kind;

SelectionReadController::SelectionReadController(SelectionCapturing &captureService,
                                                 SelectionSpeechServicing &speechService,
                                                 ConfigurationProvider configurationProvider,
                                                 PlaybackGate canStartPlayback, QObject *parent)
    : QObject(parent), m_captureService(captureService), m_speechService(speechService),
      m_configurationProvider(std::move(configurationProvider)),
      m_canStartPlayback(std::move(canStartPlayback))
{ }

SelectionReadController::~SelectionReadController()
{
    cancelSpeech();
}

void SelectionReadController::setState(const SelectionReadState &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QCoro::Task<> SelectionReadController::readSelection()
{
    // Whatever the state says: the panel's close sets idle while the capture goes on.
    if (m_capturing)
        co_return;
    // Comes before the gate, so that the shortcut can stop a speech even when a new one would be
    // refused.
    if (m_state.kind() == Kind::speaking) {
        stopSpeaking();
        co_return;
    }
    // An empty gate counts as open.
    if (m_canStartPlayback && !m_canStartPlayback()) {
        setState(SelectionReadState::error(SelectionSpeechError::recordingActive().userText()));
        co_return;
    }

    // Set before setState(), whose signal may lead a slot straight back into this method.
    m_capturing = true;
    const QPointer<SelectionReadController> self(this);
    setState(SelectionReadState::capturing());
    const Result<QString, QString> captured =
            co_await SelectionSteps::attempt(m_captureService.captureSelectedText());
    if (!self)
        co_return;
    m_capturing = false;
    if (!captured) {
        setState(SelectionReadState::error(captured.error()));
        co_return;
    }

    // Read after the capture, so a setting changed in the meantime already applies.
    const SelectionSpeechConfiguration configuration = this->configuration();
    const SelectionReadPreview preview{configuration.provider
                                                       == SelectionSpeechProviderID::elevenLabs
                                               ? QStringLiteral("ElevenLabs")
                                               : L(QStringLiteral("read.provider.system"))};
    m_activePreview = preview;
    // Published before the speech starts: a speech that fails at once sets its error inside
    // startSpeaking(), and "speaking" set afterwards would overwrite it.
    setState(SelectionReadState::speaking(preview));
    startSpeaking(captured.value(), configuration, preview);
}

void SelectionReadController::startReading()
{
    // The returned task is dropped on purpose; a QCoro task starts at once and runs on without its
    // handle.
    readSelection();
}

void SelectionReadController::startSpeaking(const QString &text,
                                            const SelectionSpeechConfiguration &configuration,
                                            const SelectionReadPreview &preview)
{
    cancelSpeech();
    const CancellationToken cancellation;
    m_speech = cancellation;
    // Runs on by itself; it may finish before this returns.
    speakInBackground(this, &m_speechService, text, configuration, preview, cancellation,
                      ++m_speechGeneration);
}

// Static and with its arguments by value, because the coroutine outlives the call that started it:
// references to the caller's variables would dangle after the first suspension, and the controller
// may be gone by then.
QCoro::Task<> SelectionReadController::speakInBackground(
        QPointer<SelectionReadController> self, SelectionSpeechServicing *speechService,
        QString text, SelectionSpeechConfiguration configuration, SelectionReadPreview preview,
        CancellationToken cancellation, quint64 generation)
{
    std::exception_ptr failure;
    try {
        co_await speechService->speak(text, configuration, cancellation);
    } catch (...) {
        // Only kept here; whether it is reported depends on the tests below.
        failure = std::current_exception();
    }
    // A speech that was stopped, reset or replaced leaves everything to its successor.
    if (!self || cancellation.isCancelled() || self->m_speechGeneration != generation)
        co_return;
    try {
        // Rethrown just to sort it by type: a CancellationError publishes nothing, while other
        // failures fall through to the error state.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const CancellationError &) {
        co_return;
    } catch (...) { }
    // Cleared before setState(), since a slot may start the next speech at once and its token and
    // preview would otherwise be wiped here.
    self->m_speech.reset();
    self->m_activePreview.reset();
    self->setState(failure ? SelectionReadState::error(Errors::userText(failure))
                           : SelectionReadState::finished(preview));
}

void SelectionReadController::cancelSpeech()
{
    if (m_speech)
        m_speech->cancel();
    m_speech.reset();
}

void SelectionReadController::stopSpeaking()
{
    // The token is cancelled before the service stops, so a speakInBackground() that resumes
    // during stop() already knows to stay silent.
    cancelSpeech();
    m_speechService.stop();
    const std::optional<SelectionReadPreview> preview =
            std::exchange(m_activePreview, std::nullopt);
    setState(preview ? SelectionReadState::stopped(*preview) : SelectionReadState::idle());
}

void SelectionReadController::reset()
{
    cancelSpeech();
    m_speechService.stop();
    m_activePreview.reset();
    setState(SelectionReadState::idle());
}
