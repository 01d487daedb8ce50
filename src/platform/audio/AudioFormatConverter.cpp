/*
 * Averages the channels of each input frame to one, changes the rate of that single channel where
 * needed, and copies the result to the output's channels. Whether a resampler is used is settled
 * at creation. Unconsumed mono samples and the filter's state pass from one conversion to the
 * next, so a converter belongs to one stream and must get its buffers in order.
 */
#include "platform/audio/AudioFormatConverter.h"

#include <soxr.h>

#include <algorithm>
#include <cstring>

AudioFormatConverter::AudioFormatConverter(const AudioFormat &input, const AudioFormat &output,
                                           soxr *resampler)
    : m_input(input), m_output(output), m_resampler(resampler)
{ }

AudioFormatConverter::~AudioFormatConverter()
{
    if (m_resampler)
        soxr_delete(m_resampler);
}

std::unique_ptr<AudioFormatConverter> AudioFormatConverter::create(const AudioFormat &input,
                                                                   const AudioFormat &output)
{
    if (!input.isValid() || !output.isValid())
        return nullptr;
    soxr *resampler = nullptr;
    if (input.sampleRate != output.sampleRate) {
        // Interleaving has no effect here, as the resampler is made for one channel.
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        resampler =
                soxr_create(input.sampleRate, output.sampleRate, 1, &error, &io, &quality, nullptr);
        if (error || !resampler)
            return nullptr;
    }
    return std::unique_ptr<AudioFormatConverter>(new AudioFormatConverter(input, output, resampler));
}

quint32 AudioFormatConverter::outputCapacity(quint32 inputFrames) const
{
    // From 44100 to 16000 Hz, 1024 frames give 371.5 and so 371. A result beyond the 32-bit range
    // gives 0, because casting it would be undefined.
    const double scaled = double(inputFrames) * m_output.sampleRate / m_input.sampleRate;
    return scaled >= 4294967295.0 ? 0 : quint32(scaled);
}

bool AudioFormatConverter::convert(const float *interleaved, quint32 frames, AudioBuffer &output)
{
    if (!output.hasData() || output.format() != m_output)
        return false;

    // Downmix after what an earlier call could not place.
    const std::size_t kept = m_mono.size();
    m_mono.resize(kept + frames);
    const int channels = m_input.channelCount;
    for (quint32 frame = 0; frame < frames; ++frame) {
        const float *samples = interleaved + std::size_t(frame) * channels;
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            sum += samples[channel];
        // Dividing by the channel count keeps the sum within the input's range: 0.5 and -0.1
        // become 0.2.
        m_mono[kept + frame] = sum / float(channels);
    }

    float *plane = output.channelData(0);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    if (m_resampler) {
        if (soxr_process(m_resampler, m_mono.data(), m_mono.size(), &consumed, plane,
                         output.frameCapacity(), &produced))
            return false;
    } else {
        produced = std::min<std::size_t>(m_mono.size(), output.frameCapacity());
        std::memcpy(plane, m_mono.data(), produced * sizeof(float));
        consumed = produced;
    }
    // With 480 samples waiting and room for 400 at equal rates, the last 80 move to the front for
    // the next call.
    m_mono.erase(m_mono.begin(), m_mono.begin() + std::ptrdiff_t(consumed));

    for (int channel = 1; channel < m_output.channelCount; ++channel)
        std::memcpy(output.channelData(channel), plane, produced * sizeof(float));
    output.setFrameLength(quint32(produced));
    return true;
}
