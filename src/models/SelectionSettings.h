#pragma once

#include "models/SelectionSpeechConfiguration.h"

class SettingsStore;

// The read-aloud settings, read from their five keys on every call.
class SelectionSettings
{
public:
    explicit SelectionSettings(SettingsStore &store);

    SelectionSpeechConfiguration speechConfiguration() const;

    // Also the registered defaults of "selection_read_elevenlabs_voice_id" and
    // "selection_read_elevenlabs_model_id".
    static QString defaultElevenLabsVoiceID();
    static QString defaultElevenLabsModelID();

private:
    SettingsStore *m_store;
};
