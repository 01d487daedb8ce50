// The model lists of the providers' servers and of the codex program.
#include "FuzzEnvironment.h"
#include "core/llm/LLMModelDiscovery.h"
#include "models/LLMError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzEnvironment::bytes(data, size);
    const auto decode = [](const auto &parse) {
        try {
            parse();
        } catch (const LLMError &) {
            // the documented answer to a list that does not decode
        }
    };
    decode([&] { LLMModelDiscovery::parseAnthropic(body); });
    decode([&] { LLMModelDiscovery::parseCodex(body); });
    for (const LLMProviderKind provider :
         {LLMProviderKind::groq, LLMProviderKind::openAICompatible, LLMProviderKind::ollama})
        decode([&] { LLMModelDiscovery::parseOpenAICompatible(body, provider); });
    return 0;
}
