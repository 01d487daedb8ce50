#pragma once

#include "core/audio/SileroVadManager.h"

#include <memory>

// The Silero voice-activity package: makes its detector object, obtaining and loading the model
// (which may take a while). Throws an Error when that fails.
class SileroVadPackage
{
public:
    virtual ~SileroVadPackage() = default;

    virtual QCoro::Task<std::unique_ptr<SileroVadManager>> createManager() = 0;
};
