/*
 * Reads the recognition settings and fills in a default where a value is absent. Nothing is
 * cached, so a change in the store shows at the next call. The path defaults are computed when
 * needed, the other defaults are constants.
 */
#include "models/SpeechSettings.h"

#include "support/AppSupport.h"
#include "support/BundledToolPaths.h"
#include "support/SettingsStore.h"

// The store is held by address and must outlive this object.
SpeechSettings::SpeechSettings(SettingsStore &store) : m_store(&store) { }

QString SpeechSettings::inputDeviceUID() const
{
    return m_store->string(QStringLiteral("input_device_uid")).trimmed();
}

QString SpeechSettings::whisperCLIPath() const
{
    // The optional tells an absent value from a stored one, so the bundled tool is looked up only
    // when nothing is stored.
    if (auto stored = m_store->text(QStringLiteral("whisper_cli_path")))
        return *stored;
    return defaultWhisperCLIPath();
}

QString SpeechSettings::modelPath() const
{
    if (auto stored = m_store->text(QStringLiteral("model_path")))
        return *stored;
    return defaultWhisperModelPath();
}

QString SpeechSettings::language() const
{
    return m_store->string(QStringLiteral("language"), QStringLiteral("de"));
}

QString SpeechSettings::sttProvider() const
{
    return m_store->string(QStringLiteral("stt_provider"), QStringLiteral("parakeet"));
}

STTProvider SpeechSettings::selectedSTTProvider() const
{
    // Goes through sttProvider(), so the raw text and the chosen recogniser come from the same key
    // and default.
    return sttProviderFromSetting(sttProvider());
}

QString SpeechSettings::whisperKitModel() const
{
    return m_store->string(QStringLiteral("whisperkit_model"),
                           QStringLiteral("openai_whisper-base"));
}

double SpeechSettings::silenceThreshold() const
{
    const double stored = m_store->number(QStringLiteral("silence_threshold"));
    // Only exactly 0 is replaced: 0.02 stays 0.02, and a negative number is passed on too.
    return stored == 0.0 ? 0.01 : stored;
}

double SpeechSettings::silenceTimeout() const
{
    const double stored = m_store->number(QStringLiteral("silence_timeout"));
    return stored == 0.0 ? 3.0 : stored;
}

QString SpeechSettings::vadProvider() const
{
    return m_store->string(QStringLiteral("vad_provider"), QStringLiteral("rms"));
}

QString SpeechSettings::defaultWhisperCLIPath()
{
    return BundledToolPaths::application()
            .executablePath(QStringLiteral("whisper-cli"))
            .value_or(fallbackWhisperCLIPath());
}

QString SpeechSettings::fallbackWhisperCLIPath()
{
    // Where a whisper.cpp built from source installs its tool.
    return QStringLiteral("/usr/local/bin/whisper-cli");
}

QString SpeechSettings::defaultWhisperModelPath()
{
    // Only builds the path; whether the file exists isn't checked.
    return AppSupport::baseDirectory() + QStringLiteral("/models/ggml-base.bin");
}
