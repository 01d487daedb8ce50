// A reply of the transcription service.
#include "FuzzEnvironment.h"
#include "core/stt/GroqSTTBackend.h"
#include "models/STTError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // STTError is the accepted answer to a bad reply; another exception escapes and ends the run.
    try {
        GroqSTTBackend::transcript(FuzzEnvironment::bytes(data, size));
    } catch (const STTError &) { }
    return 0;
}
