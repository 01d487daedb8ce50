/*
 * Runs a start and stop state machine over one chunk of windows. The stream state comes in by
 * value, moves on window by window and goes back in the result, so the segmenter keeps only its
 * settings between calls. A caller passes the returned state to the next call, which lets speech
 * or a silence span chunks.
 */
#include "platform/engines/SileroSpeechSegmenter.h"

SileroSpeechSegmenter::SileroSpeechSegmenter() : m_settings(Settings()) { }

SileroChunkResult SileroSpeechSegmenter::advance(SileroStreamState state,
                                                 const float *probabilities, int windowCount,
                                                 int windowSamples) const
{
    SileroChunkResult result;
    const float release = m_settings.threshold - m_settings.releaseOffset;
    auto seconds = [&](qint64 samples) { return double(samples) / m_settings.sampleRate; };
    for (int window = 0; window < windowCount; ++window) {
        const float probability = probabilities[window];
        const qint64 windowStart = state.processedSamples;
        state.processedSamples += windowSamples;
        if (probability >= m_settings.threshold) {
            state.silenceStartSample = -1;
            if (!state.inSpeech) {
                state.inSpeech = true;
                state.speechStartSample = windowStart;
                if (result.event == SileroVadEvent::none)
                    result.event = SileroVadEvent::speechStart;
            }
            continue;
        }
        // From release up to the threshold (0.70 to 0.85 by default) a window changes nothing: it
        // neither begins a silence nor clears one already running.
        if (!state.inSpeech || probability >= release)
            continue;
        if (state.silenceStartSample < 0)
            state.silenceStartSample = windowStart;
        const double speech = seconds(state.silenceStartSample - state.speechStartSample);
        const double needed = speech >= m_settings.maximumSpeechSeconds
                ? m_settings.minimumSilenceAtMaximumSpeechSeconds
                : m_settings.minimumSilenceSeconds;
        // The current window counts as silence too. With 512-sample windows at 16 kHz, 0.75 s
        // needs 24 low windows: 23 give 0.736 s, 24 give 0.768 s.
        if (seconds(state.processedSamples - state.silenceStartSample) < needed)
            continue;
        if (speech >= m_settings.minimumSpeechSeconds)
            result.event = SileroVadEvent::speechEnd;
        else if (result.event == SileroVadEvent::speechStart)
            result.event = SileroVadEvent::none; // a blip, not speech
        state.inSpeech = false;
        state.speechStartSample = -1;
        state.silenceStartSample = -1;
    }
    result.state = state;
    return result;
}
