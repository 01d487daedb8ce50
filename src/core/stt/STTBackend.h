#pragma once

#include "core/stt/ParakeetModelLoadEvent.h"

#include <QString>

#include <qcoro/qcorotask.h>

// A speech recogniser. Implementations live on the thread that uses them; their operations are
// coroutines that may interleave at their suspension points, and they guard their own loaded-model
// state against that.
class STTBackend
{
public:
    virtual ~STTBackend() = default;

    // The text recognised in the WAV recording, trimmed of surrounding white space and never empty
    // (an empty result throws STTError transcriptionEmpty). Throws the backend's errors. The
    // recording is left in place.
    virtual QCoro::Task<QString> transcribe(QString wavPath) = 0;

    // Drops any loaded model; the next use loads it again. Never throws.
    virtual QCoro::Task<> evict() = 0;

    // Loads (and if need be downloads) the model ahead of use.
    virtual QCoro::Task<> prewarm(ParakeetModelLoadCallback onProgress) = 0;
};
