#pragma once

#include "core/stt/ParakeetPackage.h"

#include <mutex>

struct parakeet_context;

// A model loaded by libparakeet. Work with it takes turns under its lock: libparakeet's context
// is not safe for use by two threads at once.
class WhisperCppParakeetModels : public ParakeetPackage::Models
{
public:
    // Takes ownership of the context.
    explicit WhisperCppParakeetModels(parakeet_context *context);
    ~WhisperCppParakeetModels() override;
    WhisperCppParakeetModels(const WhisperCppParakeetModels &) = delete;
    WhisperCppParakeetModels &operator=(const WhisperCppParakeetModels &) = delete;

    parakeet_context *context() const { return m_context; }
    std::mutex &lock() { return m_lock; }

private:
    parakeet_context *m_context;
    std::mutex m_lock;
};
