// A reply and error body of the messages API.
#include "FuzzEnvironment.h"
#include "core/llm/AnthropicAPIBackend.h"
#include "core/llm/LLMWire.h"
#include "models/LLMError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzEnvironment::bytes(data, size);
    try {
        AnthropicAPIBackend::replyText(body);
    } catch (const LLMError &) { }
    LLMWire::errorMessage(body);
    return 0;
}
