/*
 * Pairs each capture failure with its case name and a text key, which the constructor hands to
 * LocalizedError before storing the case.
 */
#include "core/selection/SelectionCaptureError.h"

namespace {

ErrorCaseText caseText(SelectionCaptureError::Case errorCase)
{
    switch (errorCase) {
    case SelectionCaptureError::Case::noSelection:
        return {"noSelection", "error.selection.notext"};
    case SelectionCaptureError::Case::accessibilityMissing:
        return {"accessibilityMissing", "error.selection.nopermission"};
    }
    // Only a value outside the enum gets here.
    return {"noSelection", "error.selection.notext"};
}

} // namespace

SelectionCaptureError::SelectionCaptureError(Case errorCase)
    : LocalizedError(caseText(errorCase)), m_case(errorCase)
{ }
