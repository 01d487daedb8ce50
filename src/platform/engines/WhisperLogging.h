#pragma once

// whisper.cpp and ggml print progress for every call (the voice-activity model several times a
// second). Routes their warnings and errors into the application's log as "[Vexlo.whisper] …"
// lines and drops the rest. Installed once per process; safe to call from any adapter.
namespace WhisperLogging {

void install();

} // namespace WhisperLogging
