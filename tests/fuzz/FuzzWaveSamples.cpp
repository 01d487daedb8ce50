// A recording file as the local speech engines read it, also when crash recovery hands over
// what an earlier run left behind.
#include "FuzzEnvironment.h"
#include "platform/engines/WaveSamples.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzEnvironment::scratchPath(QStringLiteral("vexlo-recording-1.wav"));
    if (!FuzzEnvironment::writeFile(path, FuzzEnvironment::bytes(data, size)))
        std::abort();
    WaveSamples::readMono16k(path);
    return 0;
}
