#pragma once

#include "models/STTError.h"
#include "models/SpeechEngineError.h"

#include <QString>

#include <optional>

// What a recognition on a worker thread gives back to the awaiting thread: exceptions do not
// cross QtConcurrent, so the failure travels as a value and is thrown there.
template<typename Result>
struct EngineRecognition
{
    Result result{};
    std::optional<SpeechEngineError> audioFailure;
    std::optional<QString> recognitionFailure;

    Result resultOrThrow() const
    {
        if (audioFailure)
            throw *audioFailure;
        if (recognitionFailure)
            throw STTError::whisperFailed(*recognitionFailure);
        return result;
    }
};
