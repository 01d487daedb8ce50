#pragma once

#include <QStringList>

// The speech self-test ("--smoke-stt <audio file> [--stt-provider groq]"): transcribes one file
// with the on-device Parakeet recogniser, or with Groq when the provider is exactly "groq",
// calling the recogniser directly (no fallback, the file is left in place), and prints the
// provider, whether the Parakeet model is on disk, the text and the seconds it took, or the
// error's developer text.
class SpeechRuntimeSmoke
{
public:
    SpeechRuntimeSmoke() = delete;

    // Returns at once when the flag is absent and after starting the test's task on the main
    // thread, which ends the process; ends the process itself only when the flag has no value.
    static void runIfRequested(const QStringList &arguments);
};
