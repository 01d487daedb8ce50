#pragma once

#include "core/audio/SileroReadiness.h"
#include "core/audio/SileroVadEngine.h"
#include "core/audio/VoiceActivityDetecting.h"

#include <QMutex>

#include <memory>

class SampleStream;

// The neural detector: hands the recording's samples from the audio thread to the Silero engine
// on the main thread and reports the end of speech at most once per recording. Available only
// after a configuration that asked for it and whose engine started; when the engine cannot
// start, the capture falls back to the level detector.
class SileroVoiceActivityDetector : public VoiceActivityDetecting
{
public:
    explicit SileroVoiceActivityDetector(std::shared_ptr<SileroVadPackage> package);
    ~SileroVoiceActivityDetector() override;

    bool isAvailable() const override;
    // `threshold` and `timeoutSeconds` are for the level detector and are ignored.
    void configure(float threshold, double timeoutSeconds, bool useSilero,
                   SpeechEndAction onSpeechEnd) override;
    void beginRecording() override;
    void process(const AudioBuffer &buffer) override;
    void endRecording() override;

private:
    std::shared_ptr<SileroVadEngine> m_engine;
    std::shared_ptr<SileroReadiness> m_readiness;
    mutable QMutex m_lock;
    std::shared_ptr<SampleStream> m_sampleContinuation;
    quint64 m_recordingEpoch = 0;
};
