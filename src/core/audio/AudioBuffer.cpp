/*
 * Allocates zeroed sample planes once and hands out pointers into them; an invalid format yields a
 * buffer without memory.
 */
#include "core/audio/AudioBuffer.h"

#include <algorithm>

AudioBuffer::AudioBuffer(const AudioFormat &format, quint32 frameCapacity)
    : m_format(format), m_frameCapacity(format.isValid() ? frameCapacity : 0)
{
    if (m_frameCapacity > 0)
        m_samples.assign(std::size_t(m_frameCapacity) * std::size_t(format.channelCount), 0.0f);
}

void AudioBuffer::setFrameLength(quint32 frames)
{
    m_frameLength = std::min(frames, m_frameCapacity);
}

const float *AudioBuffer::channelData(int channel) const
{
    if (m_samples.empty() || channel < 0 || channel >= m_format.channelCount)
        return nullptr;
    // Planes are spaced by capacity, not by frame length: with 1024 frames of capacity, channel 1
    // starts at sample 1024.
    return m_samples.data() + std::size_t(channel) * m_frameCapacity;
}

float *AudioBuffer::channelData(int channel)
{
    return const_cast<float *>(std::as_const(*this).channelData(channel));
}
