/*
 * Gives the recording failures their texts and their equality. The constructor passes the base
 * class the name and text key that caseText picks, and keeps the wrapped error for userText,
 * developerText and the comparison to consult later.
 */
#include "models/RecordingError.h"

#include "support/Localization.h"

namespace {

ErrorCaseText caseText(RecordingError::Case errorCase)
{
    switch (errorCase) {
    case RecordingError::Case::audioEngineStartFailed:
        return {"audioEngineStartFailed", "error.audio.enginestart"};
    case RecordingError::Case::wavExportFailed:
        return {"wavExportFailed", "error.audio.wavexport"};
    case RecordingError::Case::microphoneNotAvailable:
        return {"microphoneNotAvailable", "error.mic.notavailable"};
    case RecordingError::Case::microphonePermissionDenied:
        return {"microphonePermissionDenied", "error.mic.denied"};
    }
    // Reached only by a value outside the enum, since the four cases return above.
    return {"microphoneNotAvailable", "error.mic.notavailable"};
}

} // namespace

RecordingError::RecordingError(Case errorCase, std::shared_ptr<const Error> underlying)
    : LocalizedError(caseText(errorCase)), m_case(errorCase), m_underlying(std::move(underlying))
{ }

QString RecordingError::userText() const
{
    if (!m_underlying)
        return LocalizedError::userText();
    return Lni(localizationKey(), m_underlying->userText());
}

QString RecordingError::developerText() const
{
    if (!m_underlying)
        return LocalizedError::developerText();
    return caseName() + QLatin1Char('(') + m_underlying->developerText() + QLatin1Char(')');
}

bool RecordingError::operator==(const RecordingError &other) const
{
    if (m_case != other.m_case)
        return false;
    // With at least one side null, comparing the pointers is true only when both are null, and it
    // keeps null from being dereferenced below.
    if (!m_underlying || !other.m_underlying)
        return m_underlying == other.m_underlying;
    // Compares texts because separately wrapped errors live at different addresses.
    return m_underlying->developerText() == other.m_underlying->developerText();
}
