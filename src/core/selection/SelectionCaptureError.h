/*
 * Carries one of two reasons for a failed capture; the private constructor makes callers go
 * through the named factories, and equality looks at the case alone.
 */
#pragma once

#include "support/LocalizedError.h"

// Why no selection could be read.
class SelectionCaptureError : public LocalizedError
{
public:
    enum class Case { noSelection, accessibilityMissing };

    static SelectionCaptureError noSelection() { return SelectionCaptureError(Case::noSelection); }
    static SelectionCaptureError accessibilityMissing()
    {
        return SelectionCaptureError(Case::accessibilityMissing);
    }

    Case errorCase() const { return m_case; }
    bool operator==(const SelectionCaptureError &other) const { return m_case == other.m_case; }

private:
    explicit SelectionCaptureError(Case errorCase);
    Case m_case;
};
