#pragma once

#include "support/LocalizedError.h"

// Why a text was not read aloud.
class SelectionSpeechError : public LocalizedError
{
public:
    enum class Case {
        providerHTTPStatus,
        emptyText,
        recordingActive,
        missingElevenLabsKey,
        missingElevenLabsVoice,
        playbackFailed,
    };

    // The speech service answered with this status instead of audio.
    static SelectionSpeechError providerHTTPStatus(int status);
    static SelectionSpeechError emptyText() { return SelectionSpeechError(Case::emptyText); }
    static SelectionSpeechError recordingActive()
    {
        return SelectionSpeechError(Case::recordingActive);
    }
    static SelectionSpeechError missingElevenLabsKey()
    {
        return SelectionSpeechError(Case::missingElevenLabsKey);
    }
    static SelectionSpeechError missingElevenLabsVoice()
    {
        return SelectionSpeechError(Case::missingElevenLabsVoice);
    }
    static SelectionSpeechError playbackFailed()
    {
        return SelectionSpeechError(Case::playbackFailed);
    }

    Case errorCase() const { return m_case; }
    // The HTTP status of providerHTTPStatus, else 0.
    int status() const { return m_status; }

    // The status is formatted as a number of the language ("read.error.provider.status").
    QString userText() const override;

    bool operator==(const SelectionSpeechError &other) const
    {
        return m_case == other.m_case && m_status == other.m_status;
    }

private:
    explicit SelectionSpeechError(Case errorCase, int status = 0);

    Case m_case;
    int m_status;
};
