#pragma once

#include "support/LocalizedError.h"

#include <QHashFunctions>

// Failures of the audio format conversion and of the input device.
class AudioError : public LocalizedError
{
public:
    enum class Case {
        formatConversionFailed,
        noAudioData,
        inputDeviceUnavailable,
        soundServerLost // the connection to the sound server broke during a recording
    };

    static AudioError formatConversionFailed() { return AudioError(Case::formatConversionFailed); }
    static AudioError noAudioData() { return AudioError(Case::noAudioData); }
    static AudioError inputDeviceUnavailable() { return AudioError(Case::inputDeviceUnavailable); }
    static AudioError soundServerLost() { return AudioError(Case::soundServerLost); }

    Case errorCase() const { return m_case; }
    bool operator==(const AudioError &other) const { return m_case == other.m_case; }

private:
    explicit AudioError(Case errorCase);
    Case m_case;
};

inline size_t qHash(const AudioError &error, size_t seed = 0)
{
    return qHash(int(error.errorCase()), seed);
}
