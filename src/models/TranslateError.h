/*
 * Describes a failed translation as a case plus, for two of the cases, a detail text that the base
 * class holds; the static factories decide which cases carry one.
 */
#pragma once

#include "support/LocalizedError.h"

// Failures of the translation service.
class TranslateError : public LocalizedError
{
public:
    enum class Case { noProviderAvailable, apiError, timeout, emptyResponse };

    static TranslateError noProviderAvailable(const QString &detail)
    {
        return TranslateError(Case::noProviderAvailable, detail);
    }
    static TranslateError apiError(const QString &detail)
    {
        return TranslateError(Case::apiError, detail);
    }
    // Neither of these takes a detail, so the payload stays nullopt.
    static TranslateError timeout() { return TranslateError(Case::timeout); }
    static TranslateError emptyResponse() { return TranslateError(Case::emptyResponse); }

    Case errorCase() const { return m_case; }
    bool operator==(const TranslateError &other) const
    {
        // Two API errors with different details are unequal.
        return m_case == other.m_case && payload() == other.payload();
    }

private:
    explicit TranslateError(Case errorCase, std::optional<QString> payload = std::nullopt);
    Case m_case;
};
