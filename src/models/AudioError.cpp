/*
 * Pairs each audio failure with its name and message key and hands both to the LocalizedError
 * base, while the case itself is kept for comparison and hashing.
 */
#include "models/AudioError.h"

namespace {

ErrorCaseText caseText(AudioError::Case errorCase)
{
    switch (errorCase) {
    case AudioError::Case::formatConversionFailed:
        return {"formatConversionFailed", "error.audio.formatconversion"};
    case AudioError::Case::noAudioData:
        return {"noAudioData", "error.audio.nodata"};
    case AudioError::Case::inputDeviceUnavailable:
        return {"inputDeviceUnavailable", "error.audio.inputdevice"};
    case AudioError::Case::soundServerLost:
        return {"soundServerLost", "error.audio.serverlost"};
    }
    // Reached only by a value outside the enumerators; it reads as noAudioData.
    return {"noAudioData", "error.audio.nodata"};
}

} // namespace

AudioError::AudioError(Case errorCase) : LocalizedError(caseText(errorCase)), m_case(errorCase) { }
