#pragma once

#include "core/audio/SileroVadManager.h"

// Turns the Silero model's speech probabilities (one per window of samples) into speech start
// and end events, carried from chunk to chunk in a SileroStreamState.
//
// Speech starts at a window whose probability reaches the threshold and ends once the
// probability has stayed below threshold - releaseOffset for the minimum silence (the shorter
// one after the maximum speech length). Speech shorter than the minimum ends without an event.
class SileroSpeechSegmenter
{
public:
    struct Settings
    {
        float threshold = 0.85f;
        float releaseOffset = 0.15f;
        double minimumSpeechSeconds = 0.15;
        double minimumSilenceSeconds = 0.75;
        double maximumSpeechSeconds = 14.0;
        double minimumSilenceAtMaximumSpeechSeconds = 0.098;
        double sampleRate = 16000.0;
    };

    SileroSpeechSegmenter();
    explicit SileroSpeechSegmenter(Settings settings) : m_settings(settings) { }

    // At most one event per call: an end wins over a start within the same windows.
    SileroChunkResult advance(SileroStreamState state, const float *probabilities, int windowCount,
                              int windowSamples) const;

private:
    Settings m_settings;
};
