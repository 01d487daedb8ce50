#pragma once

#include "core/audio/AudioBuffer.h"
#include "models/AudioError.h"
#include "support/Result.h"

#include <functional>
#include <memory>
#include <variant>

// The microphone: delivers converted buffers to a handler on the audio thread.
class AudioSource
{
public:
    using BufferHandler = std::function<void(const AudioBuffer &)>;
    // Told, on the audio thread, that a running source stopped delivering by itself (the sound
    // server went away); the buffers up to that point have been handed on.
    using InterruptionHandler = std::function<void(const AudioError &reason)>;
    // Why start() failed: one of the source's own cases, or the error the audio engine reported.
    using StartFailure = std::variant<AudioError, std::shared_ptr<const Error>>;

    virtual ~AudioSource() = default;

    // Starts delivering buffers in `format` to `onBuffer` (called on the audio thread).
    virtual Status<StartFailure> start(const AudioFormat &format, BufferHandler onBuffer,
                                       InterruptionHandler onInterrupted = {}) = 0;
    // Stops delivering and releases the engine; safe when nothing runs.
    virtual void stop() = 0;
};
