/*
 * Stores the configuration it is given and adds up the audio frames it receives, with no analysis
 * of the sound.
 */
#include "RecordingVoiceActivityDetector.h"

void RecordingVoiceActivityDetector::reportSpeechEnd() const
{
    // Does nothing before configure() or when the configured action is empty.
    if (configuration.onSpeechEnd)
        configuration.onSpeechEnd();
}

void RecordingVoiceActivityDetector::configure(float threshold, double timeoutSeconds,
                                               bool useSilero, SpeechEndAction onSpeechEnd)
{
    ++configureCalls;
    configuration = {threshold, timeoutSeconds, useSilero, std::move(onSpeechEnd)};
}

void RecordingVoiceActivityDetector::process(const AudioBuffer &buffer)
{
    framesProcessed += buffer.frameLength();
}
