/*
 * Wraps a SilenceDetector for use from several threads. Buffers are judged under m_lock, and a
 * reported silence posts the configured action to the main thread.
 */
#include "core/audio/RMSVoiceActivityDetector.h"

#include "support/MainThread.h"

RMSVoiceActivityDetector::RMSVoiceActivityDetector(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return SilenceDetector::Clock::now(); };
}

void RMSVoiceActivityDetector::configure(float threshold, double timeoutSeconds, bool,
                                         SpeechEndAction onSpeechEnd)
{
    QMutexLocker locker(&m_lock);
    // Replacing the whole detector also forgets a quiet stretch already under way.
    m_detector = SilenceDetector{threshold, timeoutSeconds, std::nullopt};
    m_onSpeechEnd = std::move(onSpeechEnd);
}

void RMSVoiceActivityDetector::beginRecording()
{
    QMutexLocker locker(&m_lock);
    // Silence from the previous recording must not count towards this one; threshold and timeout
    // stay.
    m_detector.silenceStart.reset();
}

void RMSVoiceActivityDetector::process(const AudioBuffer &buffer)
{
    const auto now = m_clock();
    SpeechEndAction action;
    {
        QMutexLocker locker(&m_lock);
        if (!m_detector.process(buffer, now))
            return;
        // Copied under the lock, so a concurrent configure() cannot change it while it is being
        // posted.
        action = m_onSpeechEnd;
    }
    if (!action)
        return;
    MainThread::post([action = std::move(action)] {
        Q_ASSERT(MainThread::isCurrent());
        action();
    });
}
