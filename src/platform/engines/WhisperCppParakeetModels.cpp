/*
 * Takes over both pointers as given and frees the state before the context it was made from.
 */
#include "platform/engines/WhisperCppParakeetModels.h"

#include <parakeet.h>

WhisperCppParakeetModels::WhisperCppParakeetModels(parakeet_context *context, parakeet_state *state)
    : m_context(context), m_state(state)
{ }

WhisperCppParakeetModels::~WhisperCppParakeetModels()
{
    parakeet_free_state(m_state);
    parakeet_free(m_context);
}
