/*
 * Wraps the standard speech engines so that each transcription leaves its start and end on one
 * shared clock. The wrapped packages hand out wrapped managers and kits, and only the transcribe
 * calls of those touch the clock; downloading, loading and creating pass straight through. A new
 * transcription overwrites the times of the one before, so they have to be read after its task has
 * finished and before the next begins.
 */
#include "TimedEngines.h"

#include "core/stt/ParakeetManager.h"
#include "core/stt/ParakeetPackage.h"
#include "core/stt/WhisperKit.h"
#include "core/stt/WhisperKitPackage.h"
#include "platform/engines/WhisperCppSpeechEngines.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the end of a recognition that was started (and its start noted) by the caller: a
// coroutine runs as soon as it is called.
template<typename Result>
QCoro::Task<Result> endOnClock(std::shared_ptr<RecognitionClock> clock, QCoro::Task<Result> work)
{
    // If the work throws, the exception leaves here and the end keeps its earlier value. The clock
    // is held by value, so the coroutine keeps it alive even when the manager or kit is gone.
    Result result = co_await std::move(work);
    clock->ended = Clock::now();
    co_return result;
}

class TimedParakeetManager : public ParakeetManager
{
public:
    TimedParakeetManager(std::shared_ptr<ParakeetManager> inner,
                         std::shared_ptr<RecognitionClock> clock)
        : m_inner(std::move(inner)), m_clock(std::move(clock))
    { }

    QCoro::Task<> loadModels(std::shared_ptr<ParakeetPackage::Models> models) override
    {
        co_await m_inner->loadModels(std::move(models));
    }
    // The state comes from the inner manager because transcribe hands it back to that same
    // manager.
    std::unique_ptr<DecoderState> makeDecoderState(int decoderLayers) override
    {
        return m_inner->makeDecoderState(decoderLayers);
    }
    QCoro::Task<QString> transcribe(QString wavPath, DecoderState &state,
                                    std::optional<ParakeetLanguage> language) override
    {
        // Set before the inner call, which already runs while the argument for endOnClock is
        // evaluated. Setting it inside endOnClock would leave out the work done up to the first
        // suspension.
        m_clock->started = Clock::now();
        return endOnClock(m_clock, m_inner->transcribe(wavPath, state, language));
    }

private:
    std::shared_ptr<ParakeetManager> m_inner;
    std::shared_ptr<RecognitionClock> m_clock;
};

class TimedParakeetPackage : public ParakeetPackage
{
public:
    TimedParakeetPackage(std::shared_ptr<ParakeetPackage> inner,
                         std::shared_ptr<RecognitionClock> clock)
        : m_inner(std::move(inner)), m_clock(std::move(clock))
    { }

    QCoro::Task<QString> downloadModels(ParakeetProgressHandler onProgress) override
    {
        co_return co_await m_inner->downloadModels(std::move(onProgress));
    }
    QCoro::Task<std::shared_ptr<Models>> loadModels(QString folder,
                                                    ParakeetProgressHandler onProgress) override
    {
        co_return co_await m_inner->loadModels(std::move(folder), std::move(onProgress));
    }
    std::shared_ptr<ParakeetManager> createManager() override
    {
        // Each manager gets the same clock, so overlapping transcriptions would overwrite each
        // other's times.
        return std::make_shared<TimedParakeetManager>(m_inner->createManager(), m_clock);
    }
    bool modelsExist() const override { return m_inner->modelsExist(); }

private:
    std::shared_ptr<ParakeetPackage> m_inner;
    std::shared_ptr<RecognitionClock> m_clock;
};

class TimedWhisperKit : public WhisperKit
{
public:
    TimedWhisperKit(std::shared_ptr<WhisperKit> inner, std::shared_ptr<RecognitionClock> clock)
        : m_inner(std::move(inner)), m_clock(std::move(clock))
    { }

    QCoro::Task<QStringList> transcribe(QString audioPath) override
    {
        m_clock->started = Clock::now();
        return endOnClock(m_clock, m_inner->transcribe(audioPath));
    }

private:
    std::shared_ptr<WhisperKit> m_inner;
    std::shared_ptr<RecognitionClock> m_clock;
};

class TimedWhisperKitPackage : public WhisperKitPackage
{
public:
    TimedWhisperKitPackage(std::shared_ptr<WhisperKitPackage> inner,
                           std::shared_ptr<RecognitionClock> clock)
        : m_inner(std::move(inner)), m_clock(std::move(clock))
    { }

    QCoro::Task<std::shared_ptr<WhisperKit>> createKit(QString modelName) override
    {
        // Waits for the real kit first, so the time to create it never reaches the clock.
        std::shared_ptr<WhisperKit> kit = co_await m_inner->createKit(std::move(modelName));
        co_return std::make_shared<TimedWhisperKit>(std::move(kit), m_clock);
    }

private:
    std::shared_ptr<WhisperKitPackage> m_inner;
    std::shared_ptr<RecognitionClock> m_clock;
};

} // namespace

SpeechEngines timedEngines(std::shared_ptr<RecognitionClock> clock)
{
    const SpeechEngines standard = WhisperCppSpeechEngines::standard();
    // Both packages write to the caller's clock, which does not tell which engine ran last.
    return {std::make_shared<TimedParakeetPackage>(standard.parakeet, clock),
            std::make_shared<TimedWhisperKitPackage>(standard.whisperKit, clock)};
}
