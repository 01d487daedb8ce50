/*
 * Turns the stored read-aloud values into one configuration, trimming the texts and bringing the
 * rate into range, so that its users needn't repeat these checks.
 */
#include "models/SelectionSettings.h"

#include "support/SettingsStore.h"

#include <algorithm>
#include <cmath>

// Keeps only the address, so the store must outlive this object.
SelectionSettings::SelectionSettings(SettingsStore &store) : m_store(&store) { }

SelectionSpeechConfiguration SelectionSettings::speechConfiguration() const
{
    SelectionSpeechConfiguration configuration;
    const QString provider =
            m_store->string(QStringLiteral("selection_read_provider"), QStringLiteral("system"))
                    .trimmed();
    // The match is case-sensitive: "elevenlabs" selects that service, while "ElevenLabs" or an
    // unknown name selects the system voice.
    configuration.provider = provider == QLatin1String("elevenlabs")
            ? SelectionSpeechProviderID::elevenLabs
            : SelectionSpeechProviderID::system;
    configuration.systemVoiceIdentifier =
            m_store->string(QStringLiteral("selection_read_system_voice_identifier")).trimmed();

    const QString rateKey = QStringLiteral("selection_read_rate");
    const double rate = m_store->number(rateKey);
    // The negated comparison also catches NaN, and isfinite rejects infinity, so only a positive
    // finite number reaches the clamp. A stored -5 gives 185, while 50 becomes 90 and 400 becomes
    // 320.
    if (!m_store->hasValue(rateKey) || !(rate > 0.0) || !std::isfinite(rate))
        configuration.rate = 185.0;
    else
        configuration.rate = std::clamp(rate, 90.0, 320.0);

    configuration.elevenLabsVoiceID =
            m_store->string(QStringLiteral("selection_read_elevenlabs_voice_id"),
                            defaultElevenLabsVoiceID())
                    .trimmed();
    configuration.elevenLabsModelID =
            m_store->string(QStringLiteral("selection_read_elevenlabs_model_id"),
                            defaultElevenLabsModelID())
                    .trimmed();
    return configuration;
}

QString SelectionSettings::defaultElevenLabsVoiceID()
{
    // One of ElevenLabs' premade voices.
    return QStringLiteral("21m00Tcm4TlvDq8ikWAM");
}

QString SelectionSettings::defaultElevenLabsModelID()
{
    return QStringLiteral("eleven_flash_v2_5");
}
