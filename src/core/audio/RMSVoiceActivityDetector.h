#pragma once

#include "core/audio/SilenceDetector.h"
#include "core/audio/VoiceActivityDetecting.h"

#include <QMutex>

#include <functional>

// The level detector: reports the end of speech once per quiet buffer after the silence
// timeout, until a loud buffer arrives. Always available; needs no speech first.
class RMSVoiceActivityDetector : public VoiceActivityDetecting
{
public:
    using Clock = std::function<SilenceDetector::Clock::time_point()>;

    // Threshold 0.01, timeout 3.0 s, no action. `clock` is the wall clock unless a test gives one.
    explicit RMSVoiceActivityDetector(Clock clock = {});

    bool isAvailable() const override { return true; }
    void configure(float threshold, double timeoutSeconds, bool useSilero,
                   SpeechEndAction onSpeechEnd) override;
    void beginRecording() override;
    void process(const AudioBuffer &buffer) override;
    void endRecording() override { }

private:
    QMutex m_lock;
    SilenceDetector m_detector;
    SpeechEndAction m_onSpeechEnd;
    Clock m_clock;
};
