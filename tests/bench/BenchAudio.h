#pragma once

#include <QString>

#include <atomic>
#include <thread>

// The sound of the benchmark: German speech (espeak-ng), repeated to lengths of whole seconds.
namespace BenchAudio {

// "<folder>/speech-<seconds>s.wav": 16 kHz mono 16-bit; made once. Empty when it cannot be made.
QString speech(const QString &folder, int seconds);

} // namespace BenchAudio

// Speaks into the session's FIFO microphone at the pace of real time, over and over, until it is
// stopped, so that a recording captures what a microphone would: sound from the moment it starts.
class RealTimeMicrophone
{
public:
    RealTimeMicrophone() = default;
    ~RealTimeMicrophone();
    RealTimeMicrophone(const RealTimeMicrophone &) = delete;
    RealTimeMicrophone &operator=(const RealTimeMicrophone &) = delete;

    // `wav` as made by BenchAudio::speech().
    bool start(const QString &wav);
    void stop();

private:
    std::thread m_writer;
    std::atomic<bool> m_running{false};
};
