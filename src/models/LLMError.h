/*
 * Describes a failed language-model call as a case plus, for two of the cases, a detail text held
 * by the base class. Errors are made through the static functions, since the constructor is
 * private.
 */
#pragma once

#include "support/LocalizedError.h"

// Failures of the language-model backends.
class LLMError : public LocalizedError
{
public:
    enum class Case { providerNotAvailable, processFailed, timeout, emptyResponse };

    static LLMError providerNotAvailable(const QString &detail)
    {
        return LLMError(Case::providerNotAvailable, detail);
    }
    static LLMError processFailed(const QString &detail)
    {
        return LLMError(Case::processFailed, detail);
    }
    static LLMError timeout() { return LLMError(Case::timeout); }
    static LLMError emptyResponse() { return LLMError(Case::emptyResponse); }

    Case errorCase() const { return m_case; }
    bool operator==(const LLMError &other) const
    {
        // Two processFailed errors with different details are unequal.
        return m_case == other.m_case && payload() == other.payload();
    }

private:
    explicit LLMError(Case errorCase, std::optional<QString> payload = std::nullopt);
    Case m_case;
};
