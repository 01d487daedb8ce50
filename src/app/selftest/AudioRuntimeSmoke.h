#pragma once

#include <QStringList>

// The audio self-test ("--smoke-audio <device id>"): three short captures from the named input
// device through the dictation's microphone source, checking that buffers arrive, that stopping
// releases the audio engine, and, in the second run, that the source recovers from a
// configuration change during which its device was unavailable.
//
// It runs before anything of the application exists and never returns when its flag is present:
// it serves the main thread's event loop (making a core application when there is none yet)
// until its task ends the process.
class AudioRuntimeSmoke
{
public:
    AudioRuntimeSmoke() = delete;

    static void runIfRequested(const QStringList &arguments);

    // The device id the recovery check configures while the real one is away.
    static inline const QString unavailableDeviceUID =
            QStringLiteral("vexlo-unavailable-smoke-device");
};
