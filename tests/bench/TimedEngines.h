#pragma once

#include "core/stt/SpeechEngines.h"

#include <chrono>
#include <memory>

// When the last recognition of the engines began and ended, as the recognisers were called.
struct RecognitionClock
{
    using TimePoint = std::chrono::steady_clock::time_point;
    TimePoint started;
    TimePoint ended;
};

// The application's own on-device engines, with each transcription timed on `clock`.
SpeechEngines timedEngines(std::shared_ptr<RecognitionClock> clock);
