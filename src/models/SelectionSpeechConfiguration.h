#pragma once

#include "support/RawValue.h"

#include <QString>

// Which voice reads the selection aloud.
enum class SelectionSpeechProviderID { system, elevenLabs };

template<>
struct RawValues<SelectionSpeechProviderID>
{
    static constexpr RawValueCase<SelectionSpeechProviderID> cases[] = {
            {SelectionSpeechProviderID::system, "system"},
            {SelectionSpeechProviderID::elevenLabs, "elevenlabs"},
    };
};

// The read-aloud settings, as SelectionSettings::speechConfiguration() builds them.
struct SelectionSpeechConfiguration
{
    SelectionSpeechProviderID provider = SelectionSpeechProviderID::system;
    // Empty: the system's default voice.
    QString systemVoiceIdentifier;
    // Speaking rate on the scale 90 to 320.
    double rate = 185.0;
    QString elevenLabsVoiceID;
    QString elevenLabsModelID;

    bool operator==(const SelectionSpeechConfiguration &other) const = default;
};
