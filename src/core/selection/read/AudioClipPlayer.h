#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

// Plays one compressed audio clip (MP3) on the default sound output. Main thread.
class AudioClipPlayer
{
public:
    virtual ~AudioClipPlayer() = default;

    // Decodes the whole clip, off the main thread. Throws AudioDecodingError with the decoder's
    // message when the bytes are no audio it can read.
    virtual QCoro::Task<> load(QByteArray encoded) = 0;
    // Starts the loaded clip from its beginning; false when no output could be opened.
    virtual bool play() = 0;
    // From play() until the clip has been heard to its end, was stopped or the output failed.
    virtual bool isPlaying() const = 0;
    // The output stopped with an IO or device error before the clip's end.
    virtual bool hasFailed() const = 0;
    // Silences the clip at once.
    virtual void stop() = 0;
};
