#pragma once

#include "support/Error.h"

// Audio that could not be decoded, with the decoder's own message.
class AudioDecodingError : public Error
{
public:
    explicit AudioDecodingError(QString decoderMessage);

    QString decoderMessage() const { return m_decoderMessage; }

    // "Die Audiodaten konnten nicht gelesen werden: " and the decoder's message.
    QString userText() const override;
    QString developerText() const override;

private:
    QString m_decoderMessage;
};
