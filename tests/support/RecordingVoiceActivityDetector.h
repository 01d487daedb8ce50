#pragma once

#include "core/audio/VoiceActivityDetecting.h"

#include <atomic>

// A voice-activity detector for tests of the code that configures and drives detectors: it keeps
// the last configuration and counts what it was fed, and reports the end of speech only when the
// test calls reportSpeechEnd().
class RecordingVoiceActivityDetector : public VoiceActivityDetecting
{
public:
    struct Configuration
    {
        float threshold = 0;
        double timeoutSeconds = 0;
        bool useSilero = false;
        SpeechEndAction onSpeechEnd;
    };

    bool available = true;
    int configureCalls = 0;
    Configuration configuration;
    std::atomic<int> recordings = 0;
    std::atomic<qint64> framesProcessed = 0;

    void reportSpeechEnd() const;

    bool isAvailable() const override { return available; }
    void configure(float threshold, double timeoutSeconds, bool useSilero,
                   SpeechEndAction onSpeechEnd) override;
    void beginRecording() override { ++recordings; }
    void process(const AudioBuffer &buffer) override;
    void endRecording() override { }
};
