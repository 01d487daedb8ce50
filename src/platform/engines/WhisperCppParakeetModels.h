#pragma once

#include "core/stt/ParakeetPackage.h"

#include <mutex>

struct parakeet_context;
struct parakeet_state;

// A model loaded by libparakeet, with the one working state every transcription reuses: making a
// state sizes and plans the encoder for the longest input, which costs more than a short
// dictation's recognition. Work with it takes turns under its lock: libparakeet's context and
// state are not safe for use by two threads at once.
class WhisperCppParakeetModels : public ParakeetPackage::Models
{
public:
    // Takes ownership of both.
    WhisperCppParakeetModels(parakeet_context *context, parakeet_state *state);
    ~WhisperCppParakeetModels() override;
    WhisperCppParakeetModels(const WhisperCppParakeetModels &) = delete;
    WhisperCppParakeetModels &operator=(const WhisperCppParakeetModels &) = delete;

    parakeet_context *context() const { return m_context; }
    parakeet_state *state() const { return m_state; }
    std::mutex &lock() { return m_lock; }

private:
    parakeet_context *m_context;
    parakeet_state *m_state;
    std::mutex m_lock;
};
