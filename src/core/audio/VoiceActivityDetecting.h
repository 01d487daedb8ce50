#pragma once

#include "core/audio/AudioBuffer.h"

#include <functional>

// A detector that watches a recording's converted audio (16 kHz mono float) and reports the end
// of speech, so that a toggle-mode dictation can stop by itself.
//
// process() runs on the audio thread, everything else on the main thread. The end-of-speech
// action always runs on the main thread; it must cope with being called after the recording has
// stopped (and, for the level detector, with being called repeatedly).
class VoiceActivityDetecting
{
public:
    using SpeechEndAction = std::function<void()>;

    virtual ~VoiceActivityDetecting() = default;

    // Whether the detector can be used for the next recording.
    virtual bool isAvailable() const = 0;
    virtual void configure(float threshold, double timeoutSeconds, bool useSilero,
                           SpeechEndAction onSpeechEnd) = 0;
    virtual void beginRecording() = 0;
    virtual void process(const AudioBuffer &buffer) = 0;
    virtual void endRecording() = 0;
};
