#pragma once

#include "core/stt/ParakeetPackage.h"
#include "core/stt/WhisperKitPackage.h"

#include <memory>

// The on-device recogniser packages the standard backends run on. The platform layer provides
// the live ones (WhisperCppSpeechEngines).
struct SpeechEngines
{
    std::shared_ptr<ParakeetPackage> parakeet;
    std::shared_ptr<WhisperKitPackage> whisperKit;
};
