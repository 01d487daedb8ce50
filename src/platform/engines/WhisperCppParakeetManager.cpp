#include "platform/engines/WhisperCppParakeetManager.h"

#include "models/STTError.h"
#include "models/SpeechEngineError.h"
#include "platform/engines/EngineRecognition.h"
#include "platform/engines/WaveSamples.h"
#include "platform/engines/WhisperCppParakeetModels.h"

#include <parakeet.h>

#include <QCoro/QCoroFuture>
#include <QtConcurrent>

#include <string>

namespace {

// libparakeet's state for one transcription; freed after the context's last use of it.
struct StateHolder
{
    std::shared_ptr<WhisperCppParakeetModels> models;
    parakeet_state *state = nullptr;

    ~StateHolder()
    {
        if (state)
            parakeet_free_state(state);
    }
};

class DecoderStateOnWhisperCpp : public ParakeetManager::DecoderState
{
public:
    std::shared_ptr<StateHolder> holder = std::make_shared<StateHolder>();
};

using Recognition = EngineRecognition<QString>;

Recognition recognise(const QString &wavPath, const std::shared_ptr<StateHolder> &holder)
{
    Recognition outcome;
    Result<std::vector<float>, QString> samples = WaveSamples::readMono16k(wavPath);
    if (!samples) {
        outcome.audioFailure = SpeechEngineError::audioUnreadable(samples.error());
        return outcome;
    }
    WhisperCppParakeetModels &models = *holder->models;
    const std::lock_guard<std::mutex> turn(models.lock());
    if (!holder->state)
        holder->state = parakeet_init_state(models.context());
    if (!holder->state) {
        outcome.recognitionFailure = QStringLiteral("no Parakeet state could be made");
        return outcome;
    }
    parakeet_full_params parameters = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
    const int status =
            parakeet_full_with_state(models.context(), holder->state, parameters,
                                     samples.value().data(), int(samples.value().size()));
    if (status != 0) {
        outcome.recognitionFailure = QStringLiteral("Parakeet returned %1").arg(status);
        return outcome;
    }
    // Each later segment begins with its own separating space.
    std::string text;
    const int segments = parakeet_full_n_segments_from_state(holder->state);
    for (int segment = 0; segment < segments; ++segment)
        text += parakeet_full_get_segment_text_from_state(holder->state, segment);
    outcome.result = QString::fromStdString(text);
    return outcome;
}

} // namespace

WhisperCppParakeetManager::WhisperCppParakeetManager() = default;
WhisperCppParakeetManager::~WhisperCppParakeetManager() = default;

QCoro::Task<> WhisperCppParakeetManager::loadModels(std::shared_ptr<ParakeetPackage::Models> models)
{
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
    state->holder->models = m_models;
    return state;
}

QCoro::Task<QString> WhisperCppParakeetManager::transcribe(QString wavPath, DecoderState &state,
                                                           std::optional<ParakeetLanguage>)
{
    auto *ours = dynamic_cast<DecoderStateOnWhisperCpp *>(&state);
    if (!ours || !ours->holder->models)
        throw STTError::whisperFailed(QStringLiteral("the Parakeet recogniser has no model"));
    const std::shared_ptr<StateHolder> holder = ours->holder;
    QFuture<Recognition> work =
            QtConcurrent::run([wavPath, holder] { return recognise(wavPath, holder); });
    const Recognition outcome = co_await work;
    co_return outcome.resultOrThrow();
}
