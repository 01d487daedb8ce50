#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Decodes a whole MP3 clip with libmpg123 into interleaved signed 16-bit samples. Any thread.
namespace Mpg123Decoder {

struct Clip
{
    QByteArray samples; // interleaved, signed 16 bit, host order
    int sampleRate = 0;
    int channelCount = 0;
    QString error; // the decoder's message; empty when decoded

    bool isValid() const { return error.isEmpty(); }
    std::chrono::milliseconds duration() const;
};

Clip decode(const QByteArray &encoded);

} // namespace Mpg123Decoder
