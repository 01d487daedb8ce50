#pragma once

#include "support/LocalizedError.h"

#include <memory>

// Failures of starting the audio capture and of writing the recording.
//
// The two failures that wrap an error show the wrapped error's user text inside their own, taken
// when the text is formed; their developer text is the case name with the wrapped error's
// developer text in parentheses.
class RecordingError : public LocalizedError
{
public:
    enum class Case {
        audioEngineStartFailed,
        wavExportFailed,
        microphoneNotAvailable,
        microphonePermissionDenied
    };

    template<typename Wrapped>
    static RecordingError audioEngineStartFailed(const Wrapped &error)
    {
        return RecordingError(Case::audioEngineStartFailed, std::make_shared<Wrapped>(error));
    }
    template<typename Wrapped>
    static RecordingError wavExportFailed(const Wrapped &error)
    {
        return RecordingError(Case::wavExportFailed, std::make_shared<Wrapped>(error));
    }
    // For a caller that holds the wrapped error only as an Error.
    static RecordingError audioEngineStartFailed(std::shared_ptr<const Error> error)
    {
        return RecordingError(Case::audioEngineStartFailed, std::move(error));
    }
    static RecordingError wavExportFailed(std::shared_ptr<const Error> error)
    {
        return RecordingError(Case::wavExportFailed, std::move(error));
    }
    static RecordingError microphoneNotAvailable()
    {
        return RecordingError(Case::microphoneNotAvailable);
    }
    static RecordingError microphonePermissionDenied()
    {
        return RecordingError(Case::microphonePermissionDenied);
    }

    Case errorCase() const { return m_case; }
    // The wrapped error of audioEngineStartFailed and wavExportFailed; null for the others.
    const Error *underlying() const { return m_underlying.get(); }

    QString userText() const override;
    QString developerText() const override;

    // Same case and, for the wrapping cases, the same wrapped developer text.
    bool operator==(const RecordingError &other) const;

private:
    explicit RecordingError(Case errorCase, std::shared_ptr<const Error> underlying = nullptr);
    Case m_case;
    std::shared_ptr<const Error> m_underlying;
};
