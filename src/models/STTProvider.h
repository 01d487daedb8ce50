#pragma once

#include "support/RawValue.h"

#include <QList>

// The speech recogniser chosen under "stt_provider". Readers take parakeet for a missing or
// unrecognised value (see sttProviderFromSetting).
enum class STTProvider { whisperCLI, whisperKit, parakeet, groqWhisper };

template<>
struct RawValues<STTProvider>
{
    static constexpr RawValueCase<STTProvider> cases[] = {
            {STTProvider::whisperCLI, "whisper-cli"},
            {STTProvider::whisperKit, "whisperkit"},
            {STTProvider::parakeet, "parakeet"},
            {STTProvider::groqWhisper, "groq-whisper"},
    };
};

inline STTProvider sttProviderFromSetting(const QString &text)
{
    return fromRawValue<STTProvider>(text).value_or(STTProvider::parakeet);
}

// The recognisers in the order the settings offer them.
inline QList<STTProvider> sttProviderSettingsOptions()
{
    return {STTProvider::parakeet, STTProvider::groqWhisper, STTProvider::whisperKit,
            STTProvider::whisperCLI};
}

// The raw value without its hyphens, as the texts' keys name a recogniser
// ("settings.stt.provider.groqwhisper").
inline QString sttProviderKeyName(STTProvider provider)
{
    return rawValue(provider).remove(QLatin1Char('-'));
}

// The name of the speech model behind the recogniser, as the dashboard shows it.
inline QString modelDisplayName(STTProvider provider)
{
    switch (provider) {
    case STTProvider::whisperCLI:
        return QStringLiteral("whisper.cpp");
    case STTProvider::whisperKit:
        return QStringLiteral("Whisper on-device");
    case STTProvider::parakeet:
        break;
    case STTProvider::groqWhisper:
        return QStringLiteral("Groq Whisper v3 Turbo");
    }
    return QStringLiteral("Parakeet V3");
}
