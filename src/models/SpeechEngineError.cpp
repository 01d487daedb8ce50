/*
 * Ties each failure of the recogniser packages to its developer name and text key; unlike an
 * optional detail, the payload is required for every case here.
 */
#include "models/SpeechEngineError.h"

namespace {

ErrorCaseText caseText(SpeechEngineError::Case errorCase)
{
    switch (errorCase) {
    case SpeechEngineError::Case::unknownModel:
        return {"unknownModel", "error.engine.unknownmodel"};
    case SpeechEngineError::Case::modelUnusable:
        return {"modelUnusable", "error.engine.modelunusable"};
    case SpeechEngineError::Case::modelPreparationFailed:
        return {"modelPreparationFailed", "error.engine.preparationfailed"};
    // Leaves the switch to share the final return with values outside the enum.
    case SpeechEngineError::Case::audioUnreadable:
        break;
    }
    return {"audioUnreadable", "error.engine.audiounreadable"};
}

} // namespace

SpeechEngineError::SpeechEngineError(Case errorCase, const QString &payload)
    : LocalizedError(caseText(errorCase), payload), m_case(errorCase)
{ }
