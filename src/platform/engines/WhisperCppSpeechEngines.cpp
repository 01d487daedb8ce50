/*
 * Puts a newly made Parakeet package and a newly made WhisperKit package, both with their default
 * arguments, into one value.
 */
#include "platform/engines/WhisperCppSpeechEngines.h"

#include "platform/engines/WhisperCppParakeetPackage.h"
#include "platform/engines/WhisperCppWhisperKitPackage.h"

namespace WhisperCppSpeechEngines {

SpeechEngines standard()
{
    return {std::make_shared<WhisperCppParakeetPackage>(),
            std::make_shared<WhisperCppWhisperKitPackage>()};
}

} // namespace WhisperCppSpeechEngines
