/*
 * Measures each buffer's level and tracks when the current quiet stretch began.
 */
#include "core/audio/SilenceDetector.h"

#include <cmath>

float SilenceDetector::level(const AudioBuffer &buffer)
{
    const float *samples = buffer.channelData(0);
    const quint32 frames = buffer.frameLength();
    if (!samples || frames == 0)
        return 0.0f;
    double sum = 0.0;
    for (quint32 frame = 0; frame < frames; ++frame)
        sum += double(samples[frame]) * double(samples[frame]);
    return float(std::sqrt(sum / double(frames)));
}

bool SilenceDetector::process(const AudioBuffer &buffer, Clock::time_point now)
{
    if (level(buffer) >= threshold) {
        silenceStart.reset();
        return false;
    }
    if (!silenceStart) {
        silenceStart = now;
        return false;
    }
    // With a 3 s timeout and quiet since 10.0 s, a buffer at 13.0 s gives false and one at 13.1 s
    // true. The start is kept, so later quiet buffers report again.
    return std::chrono::duration<double>(now - *silenceStart).count() > timeoutSeconds;
}
