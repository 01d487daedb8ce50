// A recording file as the local speech engines read it, also when crash recovery hands over
// what an earlier run left behind.
#include "FuzzEnvironment.h"
#include "platform/engines/WaveSamples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WaveSamples::readMono16k(
            FuzzEnvironment::inputFile(QStringLiteral("vexlo-recording-1.wav"), data, size));
    return 0;
}
