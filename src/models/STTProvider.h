#pragma once

#include "support/RawValue.h"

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
