/*
 * Gives each error case its name and the key of its localised text, and passes both to the
 * LocalizedError base. Only providerHTTPStatus carries a value, which is kept as a number too so
 * that userText() can format it.
 */
#include "core/selection/read/SelectionSpeechError.h"

#include "support/Localization.h"

namespace {

ErrorCaseText caseText(SelectionSpeechError::Case errorCase)
{
    using Case = SelectionSpeechError::Case;
    switch (errorCase) {
    case Case::providerHTTPStatus:
        return {"providerHTTPStatus", "read.error.provider.status"};
    case Case::emptyText:
        return {"emptyText", "read.error.empty"};
    case Case::recordingActive:
        return {"recordingActive", "read.error.recordingactive"};
    case Case::missingElevenLabsKey:
        return {"missingElevenLabsKey", "read.error.elevenlabs.key"};
    case Case::missingElevenLabsVoice:
        return {"missingElevenLabsVoice", "read.error.elevenlabs.voice"};
    case Case::playbackFailed:
        return {"playbackFailed", "read.error.playback"};
    }
    // Reached only by a value outside the enum; without a default label, compilers can warn when a
    // new case is left out of the switch.
    return {"playbackFailed", "read.error.playback"};
}

} // namespace

// A status of 404 reaches the base as "404"; the other cases pass no value, not "0".
SelectionSpeechError::SelectionSpeechError(Case errorCase, int status)
    : LocalizedError(caseText(errorCase),
                     errorCase == Case::providerHTTPStatus
                             ? std::optional<QString>(QString::number(status))
                             : std::nullopt),
      m_case(errorCase), m_status(status)
{ }

SelectionSpeechError SelectionSpeechError::providerHTTPStatus(int status)
{
    return SelectionSpeechError(Case::providerHTTPStatus, status);
}

QString SelectionSpeechError::userText() const
{
    if (m_case == Case::providerHTTPStatus)
        return Lni(localizationKey(), qint64(m_status));
    return LocalizedError::userText();
}
