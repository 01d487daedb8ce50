// A reply and error body of the translation service.
#include "FuzzEnvironment.h"
#include "core/translation/DeepLTranslator.h"
#include "models/TranslateError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzEnvironment::bytes(data, size);
    try {
        DeepLTranslator::firstTranslation(body);
    } catch (const TranslateError &) { }
    DeepLTranslator::extractErrorMessage(body);
    return 0;
}
