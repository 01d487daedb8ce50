#pragma once

#include "core/stt/SpeechEngines.h"

// The on-device recogniser packages of this platform, on whisper.cpp.
namespace WhisperCppSpeechEngines {

SpeechEngines standard();

} // namespace WhisperCppSpeechEngines
