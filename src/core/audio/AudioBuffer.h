#pragma once

#include <QtGlobal>

#include <vector>

// The format of the audio that flows through capture: 32-bit float samples, non-interleaved
// (one plane per channel), at `sampleRate` samples per second.
struct AudioFormat
{
    double sampleRate = 0.0;
    int channelCount = 0;

    bool isValid() const { return sampleRate > 0.0 && channelCount > 0; }
    friend bool operator==(const AudioFormat &, const AudioFormat &) = default;
};

// One buffer of audio in an AudioFormat: `frameCapacity` frames allocated once, of which the
// first `frameLength` hold samples.
class AudioBuffer
{
public:
    AudioBuffer() = default;
    AudioBuffer(const AudioFormat &format, quint32 frameCapacity);

    const AudioFormat &format() const { return m_format; }
    quint32 frameCapacity() const { return m_frameCapacity; }
    quint32 frameLength() const { return m_frameLength; }
    void setFrameLength(quint32 frames); // clamped to the capacity

    // False for a buffer without sample memory (no capacity or no channels).
    bool hasData() const { return !m_samples.empty(); }
    const float *channelData(int channel) const;
    float *channelData(int channel);

private:
    AudioFormat m_format;
    quint32 m_frameCapacity = 0;
    quint32 m_frameLength = 0;
    std::vector<float> m_samples;
};
