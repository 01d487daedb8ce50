#pragma once

#include "support/LocalizedError.h"

// Failures of the on-device recogniser packages themselves (their models and their input).
class SpeechEngineError : public LocalizedError
{
public:
    enum class Case { unknownModel, modelUnusable, modelPreparationFailed, audioUnreadable };

    // A model name the package has no file for.
    static SpeechEngineError unknownModel(const QString &name)
    {
        return SpeechEngineError(Case::unknownModel, name);
    }
    // A model file that is damaged or of another kind.
    static SpeechEngineError modelUnusable(const QString &detail)
    {
        return SpeechEngineError(Case::modelUnusable, detail);
    }
    // The prepared copy of a model could not be written.
    static SpeechEngineError modelPreparationFailed(const QString &detail)
    {
        return SpeechEngineError(Case::modelPreparationFailed, detail);
    }
    // A recording that cannot be read as 16 kHz audio.
    static SpeechEngineError audioUnreadable(const QString &detail)
    {
        return SpeechEngineError(Case::audioUnreadable, detail);
    }

    Case errorCase() const { return m_case; }

private:
    SpeechEngineError(Case errorCase, const QString &payload);

    Case m_case;
};
