#pragma once

#include "core/audio/AudioBuffer.h"

#include <chrono>
#include <optional>

// Reports a stretch of quiet buffers that lasted longer than a timeout. A buffer is quiet when
// the root mean square of its first channel is below the threshold.
struct SilenceDetector
{
    using Clock = std::chrono::system_clock;

    float threshold = 0.01f;
    double timeoutSeconds = 3.0;
    std::optional<Clock::time_point> silenceStart;

    // True for every quiet buffer more than the timeout after the quiet stretch began; a loud
    // buffer (level at or above the threshold) ends the stretch.
    bool process(const AudioBuffer &buffer, Clock::time_point now);

    // 0 for a buffer without samples.
    static float level(const AudioBuffer &buffer);
};
