/*
 * Runs audio chunks through whisper.cpp's voice-activity model and has the segmenter interpret the
 * resulting speech probabilities. processChunk queues each chunk on a one-thread pool and suspends
 * until its result is there. The model's memory of earlier audio sits in the one shared context,
 * while the stream state comes in with each call, so a manager serves one stream at a time and its
 * chunks must arrive in order.
 */
#include "platform/engines/WhisperSileroVadManager.h"

#include "platform/engines/SileroSpeechSegmenter.h"
#include "support/Error.h"

#include <whisper.h>

#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent>

#include <optional>

// What a chunk in flight needs, kept alive by it even if the manager goes first.
struct WhisperSileroVadManager::Shared
{
    explicit Shared(whisper_vad_context *vad) : context(vad)
    {
        worker.setMaxThreadCount(1); // one chunk at a time, in order
        worker.setObjectName(QStringLiteral("vexlo-silero"));
    }
    ~Shared()
    {
        worker.waitForDone();
        whisper_vad_free(context);
    }

    whisper_vad_context *context;
    QThreadPool worker;
    SileroSpeechSegmenter segmenter;
};

WhisperSileroVadManager::WhisperSileroVadManager(whisper_vad_context *context)
    : m_shared(std::make_shared<Shared>(context))
{ }

WhisperSileroVadManager::~WhisperSileroVadManager() = default;

QCoro::Task<SileroStreamState> WhisperSileroVadManager::makeStreamState()
{
    co_return SileroStreamState();
}

QCoro::Task<SileroChunkResult> WhisperSileroVadManager::processChunk(std::vector<float> chunk,
                                                                     SileroStreamState state)
{
    std::shared_ptr<Shared> shared = m_shared;
    QFuture<std::optional<SileroChunkResult>> future =
            QtConcurrent::run(&shared->worker, [shared, chunk = std::move(chunk), state] {
                // Stays empty when the model fails or gives no probabilities; the coroutine turns
                // that into an exception once it resumes.
                std::optional<SileroChunkResult> result;
                // The reset runs on the worker, in turn with the chunks, so it cannot disturb one
                // still queued from before. Later chunks skip it and build on the state the model
                // kept.
                if (state.processedSamples == 0)
                    whisper_vad_reset_state(shared->context);
                if (!whisper_vad_detect_speech_no_reset(shared->context, chunk.data(),
                                                        int(chunk.size())))
                    return result;
                const int windows = whisper_vad_n_probs(shared->context);
                const float *probabilities = whisper_vad_probs(shared->context);
                if (windows <= 0 || !probabilities)
                    return result;
                // The last argument is the number of samples each window covers: 4096 samples with
                // 8 probabilities make 512.
                result = shared->segmenter.advance(state, probabilities, windows,
                                                   int(chunk.size()) / windows);
                return result;
            });
    const std::optional<SileroChunkResult> result = co_await future;
    if (!result)
        throw TextError(QStringLiteral("the voice-activity model could not process the audio"));
    co_return *result;
}
