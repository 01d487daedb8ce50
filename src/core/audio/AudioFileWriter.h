#pragma once

#include "core/audio/AudioBuffer.h"
#include "support/Result.h"

#include <QString>

#include <functional>
#include <memory>

// A recording file being written: a WAVE file whose header is kept valid while it grows, so the
// audio written so far can be read even after a crash. The file is complete once the writer is
// released.
class AudioFileWriter
{
public:
    // Opens a writer on a new, empty file (the descriptor passes to the writer, also on failure);
    // the failure is a description for the log.
    using Factory = std::function<Result<std::shared_ptr<AudioFileWriter>, QString>(
            int fileDescriptor, const AudioFormat &format)>;

    virtual ~AudioFileWriter() = default;

    // Appends the buffer's frames; the failure is a description for the log.
    virtual Status<QString> append(const AudioBuffer &buffer) = 0;
};
