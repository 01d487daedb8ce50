/*
 * Ties each translation failure to its developer name and its text key, and hands both with the
 * optional detail to the base class.
 */
#include "models/TranslateError.h"

namespace {

ErrorCaseText caseText(TranslateError::Case errorCase)
{
    switch (errorCase) {
    case TranslateError::Case::noProviderAvailable:
        return {"noProviderAvailable", "error.translate.noprovider"};
    case TranslateError::Case::apiError:
        return {"apiError", "error.translate.apierror"};
    case TranslateError::Case::timeout:
        return {"timeout", "error.translate.timeout"};
    case TranslateError::Case::emptyResponse:
        return {"emptyResponse", "error.translate.empty"};
    }
    // Only a value outside the enum gets here, and it is reported as a timeout.
    return {"timeout", "error.translate.timeout"};
}

} // namespace

TranslateError::TranslateError(Case errorCase, std::optional<QString> payload)
    : LocalizedError(caseText(errorCase), std::move(payload)), m_case(errorCase)
{ }
