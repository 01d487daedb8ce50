/*
 * Describes a failed recognition as a case plus, for some cases, a detail text. Callers go through
 * the static factories, which settle whether a detail is present, and the base class holds that
 * detail.
 */
#pragma once

#include "support/LocalizedError.h"

// Failures of speech recognition.
class STTError : public LocalizedError
{
public:
    enum class Case {
        whisperNotFound,
        modelNotFound,
        whisperFailed,
        cloudTranscriptionFailed,
        transcriptionEmpty,
        timeout
    };

    static STTError whisperNotFound(const QString &detail)
    {
        return STTError(Case::whisperNotFound, detail);
    }
    static STTError modelNotFound(const QString &detail)
    {
        return STTError(Case::modelNotFound, detail);
    }
    static STTError whisperFailed(const QString &detail)
    {
        return STTError(Case::whisperFailed, detail);
    }
    static STTError cloudTranscriptionFailed(const QString &detail)
    {
        return STTError(Case::cloudTranscriptionFailed, detail);
    }
    // These two take no detail, so the payload stays nullopt.
    static STTError transcriptionEmpty() { return STTError(Case::transcriptionEmpty); }
    static STTError timeout() { return STTError(Case::timeout); }

    Case errorCase() const { return m_case; }
    bool operator==(const STTError &other) const
    {
        // Two failures of the same case with different details are unequal.
        return m_case == other.m_case && payload() == other.payload();
    }

private:
    // Private, so that outside code can't pair a case with the wrong kind of payload.
    explicit STTError(Case errorCase, std::optional<QString> payload = std::nullopt);
    Case m_case;
};
