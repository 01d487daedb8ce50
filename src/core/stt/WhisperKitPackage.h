#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class WhisperKit;

// The on-device Whisper recogniser package: makes a ready recogniser for a named model
// ("openai_whisper-base"), downloading the model first when it is not there.
class WhisperKitPackage
{
public:
    virtual ~WhisperKitPackage() = default;

    // Throws an Error when the name is unknown or the model cannot be fetched or loaded.
    virtual QCoro::Task<std::shared_ptr<WhisperKit>> createKit(QString modelName) = 0;
};
