#pragma once

#include "core/audio/SileroVadPackage.h"
#include "core/audio/VoiceActivityDetecting.h"
#include "support/CoroutineWaitList.h"

#include <memory>
#include <optional>
#include <vector>

// Runs the Silero package for one recording at a time. Lives on the main thread; its operations
// interleave only where they wait for the package, and recording epochs keep the samples of an
// earlier recording out of a later one.
class SileroVadEngine
{
public:
    explicit SileroVadEngine(std::shared_ptr<SileroVadPackage> package);
    ~SileroVadEngine();

    void setSpeechEndHandler(VoiceActivityDetecting::SpeechEndAction action);
    // Creates the package's detector once; throws an Error when that fails.
    QCoro::Task<void> start();
    // Opens `epoch` unless a later one is already active.
    QCoro::Task<void> reset(quint64 epoch);
    // Feeds samples of `epoch` in chunks of 4096; true when this call reported the end of speech.
    QCoro::Task<bool> process(std::vector<float> samples, quint64 epoch);

private:
    std::shared_ptr<SileroVadPackage> m_package;
    std::unique_ptr<SileroVadManager> m_manager;
    std::optional<SileroStreamState> m_streamState;
    std::vector<float> m_pending;
    bool m_didEmitEnd = false;
    quint64 m_activeEpoch = 0;
    VoiceActivityDetecting::SpeechEndAction m_onSpeechEnd;
    bool m_starting = false;
    CoroutineWaitList m_startWaiters;
    QString m_startFailure;
};
