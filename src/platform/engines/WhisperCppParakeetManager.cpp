/*
 * Runs each transcription as a job on the recognition thread and awaits its outcome. loadModels()
 * keeps the model, makeDecoderState() hands it to a decoder state, and transcribe() takes it from
 * that state, not from the manager, so the calls must come in that order. The job reads the audio,
 * computes under the model's lock and reports failures as values, which are dealt with after the
 * await.
 */
#include "platform/engines/WhisperCppParakeetManager.h"

#include "core/stt/RecognitionThreads.h"
#include "models/STTError.h"
#include "models/SpeechEngineError.h"
#include "platform/engines/EngineRecognition.h"
#include "platform/engines/RecognitionThread.h"
#include "platform/engines/WaveSamples.h"
#include "platform/engines/WhisperCppParakeetModels.h"

#include <parakeet.h>

#include <QCoro/QCoroFuture>
#include <QtConcurrent>

#include <string>

namespace {

// What one transcription decodes with: the model's own working state, which libparakeet resets
// (the decoder's memory and the tokens) at the start of every transcription.
class DecoderStateOnWhisperCpp : public ParakeetManager::DecoderState
{
public:
    // Shared, so the model outlives a later loadModels() on the manager for as long as this state
    // refers to it. It is null when the state was made before any model was loaded.
    std::shared_ptr<WhisperCppParakeetModels> models;
};

using Recognition = EngineRecognition<QString>;

Recognition recognise(const QString &wavPath,
                      const std::shared_ptr<WhisperCppParakeetModels> &models)
{
    Recognition outcome;
    Result<std::vector<float>, QString> samples = WaveSamples::readMono16k(wavPath);
    if (!samples) {
        outcome.audioFailure = SpeechEngineError::audioUnreadable(samples.error());
        return outcome;
    }
    // Taken only after the file is read, so disk access holds up no other user of the model. It is
    // held until the return because the segment texts are read from the shared working state.
    const std::lock_guard<std::mutex> turn(models->lock());
    parakeet_full_params parameters = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
    parameters.n_threads = RecognitionThreads::count();
    parameters.no_context = true;
    parakeet_state *state = models->state();
    const int status =
            parakeet_full_with_state(models->context(), state, parameters, samples.value().data(),
                                     int(samples.value().size()));
    if (status != 0) {
        outcome.recognitionFailure = QStringLiteral("Parakeet returned %1").arg(status);
        return outcome;
    }
    // Each later segment begins with its own separating space.
    std::string text;
    const int segments = parakeet_full_n_segments_from_state(state);
    for (int segment = 0; segment < segments; ++segment)
        text += parakeet_full_get_segment_text_from_state(state, segment);
    outcome.result = QString::fromStdString(text);
    return outcome;
}

} // namespace

WhisperCppParakeetManager::WhisperCppParakeetManager() = default;
WhisperCppParakeetManager::~WhisperCppParakeetManager() = default;

QCoro::Task<> WhisperCppParakeetManager::loadModels(std::shared_ptr<ParakeetPackage::Models> models)
{
    // The interface passes the base type, so a null pointer and another engine's models both end
    // up here as null. The manager then keeps the model it had.
    auto loaded = std::dynamic_pointer_cast<WhisperCppParakeetModels>(models);
    if (!loaded)
        throw SpeechEngineError::modelUnusable(QStringLiteral("not a libparakeet model"));
    m_models = std::move(loaded);
    co_return;
}

std::unique_ptr<ParakeetManager::DecoderState> WhisperCppParakeetManager::makeDecoderState(int)
{
    // libparakeet sizes the decoder from the model itself.
    auto state = std::make_unique<DecoderStateOnWhisperCpp>();
    state->models = m_models;
    return state;
}

QCoro::Task<QString> WhisperCppParakeetManager::transcribe(QString wavPath, DecoderState &state,
                                                           std::optional<ParakeetLanguage>)
{
    // Both a foreign decoder state and one without a model are refused before any work is queued.
    auto *ours = dynamic_cast<DecoderStateOnWhisperCpp *>(&state);
    if (!ours || !ours->models)
        throw STTError::whisperFailed(QStringLiteral("the Parakeet recogniser has no model"));
    // The job gets its own copies of the path and the model pointer, so it depends on neither the
    // caller's state object nor this manager while it runs.
    const std::shared_ptr<WhisperCppParakeetModels> models = ours->models;
    QFuture<Recognition> work = QtConcurrent::run(
            &RecognitionThread::pool(), [wavPath, models] { return recognise(wavPath, models); });
    const Recognition outcome = co_await work;
    co_return outcome.resultOrThrow();
}
