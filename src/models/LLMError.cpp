/*
 * Pairs each backend failure with its name and message key and passes them, with the optional
 * detail, to the LocalizedError base.
 */
#include "models/LLMError.h"

namespace {

ErrorCaseText caseText(LLMError::Case errorCase)
{
    switch (errorCase) {
    case LLMError::Case::providerNotAvailable:
        return {"providerNotAvailable", "error.llm.noprovider"};
    case LLMError::Case::processFailed:
        return {"processFailed", "error.llm.failed"};
    case LLMError::Case::timeout:
        return {"timeout", "error.llm.timeout"};
    case LLMError::Case::emptyResponse:
        return {"emptyResponse", "error.llm.empty"};
    }
    // Reached only by a value outside the enumerators; it reads as a timeout.
    return {"timeout", "error.llm.timeout"};
}

} // namespace

LLMError::LLMError(Case errorCase, std::optional<QString> payload)
    : LocalizedError(caseText(errorCase), std::move(payload)), m_case(errorCase)
{ }
