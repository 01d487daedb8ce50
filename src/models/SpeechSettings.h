#pragma once

#include "models/STTProvider.h"

#include <QString>

class SettingsStore;

// The recognition settings, read from their keys on every call.
class SpeechSettings
{
public:
    explicit SpeechSettings(SettingsStore &store);

    SettingsStore &store() const { return *m_store; }

    // "input_device_uid", trimmed; empty means the system's default input device.
    QString inputDeviceUID() const;
    // "whisper_cli_path" as stored; absent: defaultWhisperCLIPath().
    QString whisperCLIPath() const;
    // "model_path"; absent: defaultWhisperModelPath().
    QString modelPath() const;
    QString language() const; // "language", absent "de"
    QString sttProvider() const; // "stt_provider" as stored, absent "parakeet"
    // The recogniser "stt_provider" chooses; anything unrecognised is Parakeet.
    STTProvider selectedSTTProvider() const;
    QString whisperKitModel() const; // "whisperkit_model", absent "openai_whisper-base"
    // RMS level; a stored 0 counts as absent (0.01).
    double silenceThreshold() const;
    // Seconds; a stored 0 counts as absent (3.0).
    double silenceTimeout() const;
    // "vad_provider": "rms" or "silero", absent "rms"; only exactly "silero" chooses Silero.
    QString vadProvider() const;

    // whisper-cli in the application's Tools folder when it is there and executable, else
    // fallbackWhisperCLIPath(). Also the registered default of "whisper_cli_path".
    static QString defaultWhisperCLIPath();
    static QString fallbackWhisperCLIPath();
    // ggml-base.bin in the "models" folder of the application's data folder (not created here).
    static QString defaultWhisperModelPath();

private:
    SettingsStore *m_store;
};
