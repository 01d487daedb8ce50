#include "platform/engines/WhisperCppParakeetModels.h"

#include <parakeet.h>

WhisperCppParakeetModels::WhisperCppParakeetModels(parakeet_context *context) : m_context(context)
{ }

WhisperCppParakeetModels::~WhisperCppParakeetModels()
{
    parakeet_free(m_context);
}
