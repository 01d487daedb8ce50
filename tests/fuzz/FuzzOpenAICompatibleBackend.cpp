// A chat-completions reply and error body.
#include "FuzzEnvironment.h"
#include "core/llm/LLMWire.h"
#include "core/llm/OpenAICompatibleBackend.h"
#include "models/LLMError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzEnvironment::bytes(data, size);
    // LLMError is an accepted answer, caught here so that the same bytes still reach errorMessage
    // below; other exceptions end the run.
    try {
        OpenAICompatibleBackend::replyContent(body, QStringLiteral("Groq"));
    } catch (const LLMError &) { }
    LLMWire::errorMessage(body);
    return 0;
}
