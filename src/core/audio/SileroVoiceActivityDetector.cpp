/*
 * Bridges the audio thread and the engine. Starting a recording opens a new sample stream under a
 * new epoch and launches a task that feeds the stream to the engine; process() copies buffers into
 * whichever stream is current, and ending the recording finishes it. Configuring runs the engine's
 * start in a task of its own, whose outcome decides availability. One mutex guards the current
 * stream and the epoch, the readiness object's lock guards its flags and generation.
 */
#include "core/audio/SileroVoiceActivityDetector.h"

#include "core/audio/SampleStream.h"
#include "support/Error.h"
#include "support/Logging.h"

namespace {
Q_LOGGING_CATEGORY(lcSilero, "Vexlo.silero")

// Both tasks own what they use, so they may outlive the detector that started them.
QCoro::Task<void> startEngine(std::shared_ptr<SileroVadEngine> engine,
                              std::shared_ptr<SileroReadiness> readiness, quint64 generation,
                              bool useSilero, VoiceActivityDetecting::SpeechEndAction action)
{
    engine->setSpeechEndHandler(std::move(action));
    // The handler is replaced even when Silero is off; only the start is skipped.
    if (!useSilero)
        co_return;
    std::optional<QString> failure;
    try {
        co_await engine->start();
    } catch (const Error &error) {
        failure = error.userText();
    } catch (const std::exception &exception) {
        failure = QString::fromLocal8Bit(exception.what());
    }
    {
        QMutexLocker locker(&readiness->lock);
        // A newer configure() has raised the generation, so a start that ends late leaves the
        // flags alone: one begun as generation 1 changes nothing once the counter is 2.
        if (readiness->generation == generation)
            readiness->ready = !failure;
    }
    if (failure)
        Log::info(lcSilero,
                  QStringLiteral("start failed: ") + *failure + QStringLiteral(" — fallback RMS"));
}

QCoro::Task<void> drain(std::shared_ptr<SileroVadEngine> engine,
                        std::shared_ptr<SampleStream> stream, quint64 epoch)
{
    // The epoch must be open before its first samples reach the engine.
    co_await engine->reset(epoch);
    while (std::optional<std::vector<float>> samples = co_await stream->next())
        co_await engine->process(std::move(*samples), epoch);
}

} // namespace

SileroVoiceActivityDetector::SileroVoiceActivityDetector(std::shared_ptr<SileroVadPackage> package)
    : m_engine(std::make_shared<SileroVadEngine>(std::move(package))),
      m_readiness(std::make_shared<SileroReadiness>())
{ }

SileroVoiceActivityDetector::~SileroVoiceActivityDetector()
{
    endRecording();
}

bool SileroVoiceActivityDetector::isAvailable() const
{
    QMutexLocker locker(&m_readiness->lock);
    return m_readiness->enabled && m_readiness->ready;
}

void SileroVoiceActivityDetector::configure(float, double, bool useSilero,
                                            SpeechEndAction onSpeechEnd)
{
    quint64 generation = 0;
    {
        QMutexLocker locker(&m_readiness->lock);
        generation = ++m_readiness->generation;
        m_readiness->enabled = useSilero;
        // Unavailable until this configuration's own start succeeds.
        m_readiness->ready = false;
    }
    startEngine(m_engine, m_readiness, generation, useSilero, std::move(onSpeechEnd));
}

void SileroVoiceActivityDetector::beginRecording()
{
    std::shared_ptr<SampleStream> stream = SampleStream::create();
    std::shared_ptr<SampleStream> previous;
    quint64 epoch = 0;
    {
        QMutexLocker locker(&m_lock);
        epoch = ++m_recordingEpoch;
        // Swapped under the lock, so process() sees either the old stream or the new one; the old
        // one is finished after unlocking.
        previous = std::exchange(m_sampleContinuation, stream);
    }
    // Letting go of a recording's producer end ends its stream; its task drains what is left.
    if (previous)
        previous->finish();
    drain(m_engine, stream, epoch);
}

void SileroVoiceActivityDetector::process(const AudioBuffer &buffer)
{
    const float *samples = buffer.channelData(0);
    if (!samples || buffer.frameLength() == 0)
        return;
    std::vector<float> copy(samples, samples + buffer.frameLength());
    std::shared_ptr<SampleStream> stream;
    {
        QMutexLocker locker(&m_lock);
        stream = m_sampleContinuation;
    }
    if (stream)
        stream->yield(std::move(copy));
}

void SileroVoiceActivityDetector::endRecording()
{
    std::shared_ptr<SampleStream> stream;
    {
        QMutexLocker locker(&m_lock);
        // Leaves null behind, so later buffers are dropped and a second call, such as the
        // destructor's, does nothing.
        stream = std::exchange(m_sampleContinuation, nullptr);
    }
    if (stream)
        stream->finish();
}
