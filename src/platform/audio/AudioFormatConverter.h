#pragma once

#include "core/audio/AudioBuffer.h"

#include <memory>
#include <vector>

struct soxr;

// Converts interleaved 32-bit float audio of the input device to the capture's format: the
// channels are averaged to mono, then resampled with libsoxr (streaming, so the filter carries
// over from one buffer to the next). Used on the audio thread only.
class AudioFormatConverter
{
public:
    ~AudioFormatConverter();
    AudioFormatConverter(const AudioFormatConverter &) = delete;
    AudioFormatConverter &operator=(const AudioFormatConverter &) = delete;

    // Null when either format is unusable or the resampler cannot be made.
    static std::unique_ptr<AudioFormatConverter> create(const AudioFormat &input,
                                                        const AudioFormat &output);

    const AudioFormat &inputFormat() const { return m_input; }
    const AudioFormat &outputFormat() const { return m_output; }

    // The output capacity for an input buffer of `inputFrames`: the frames scaled by the rate
    // ratio, the fraction dropped.
    quint32 outputCapacity(quint32 inputFrames) const;

    // Appends nothing to `output` beyond its capacity; sets its frame length to what the
    // resampler gave. Input the output had no room for is kept for the next call.
    bool convert(const float *interleaved, quint32 frames, AudioBuffer &output);

private:
    AudioFormatConverter(const AudioFormat &input, const AudioFormat &output, soxr *resampler);

    AudioFormat m_input;
    AudioFormat m_output;
    soxr *m_resampler = nullptr; // null when the rates are equal
    std::vector<float> m_mono;
};
