#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// A loaded on-device Whisper recogniser of one model.
class WhisperKit
{
public:
    virtual ~WhisperKit() = default;

    // The texts of the recognition results of a 16 kHz mono WAV file, in order, with the
    // package's default decoding. Throws an Error when the file cannot be read or recognition
    // fails.
    virtual QCoro::Task<QStringList> transcribe(QString audioPath) = 0;
};
