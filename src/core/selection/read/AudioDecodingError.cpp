/*
 * Wraps a decoder's message in two texts: a German sentence for the user and a tagged form such as
 * audioDecoding("bad header") for developers.
 */
#include "core/selection/read/AudioDecodingError.h"

AudioDecodingError::AudioDecodingError(QString decoderMessage)
    : m_decoderMessage(std::move(decoderMessage))
{ }

QString AudioDecodingError::userText() const
{
    return QStringLiteral("Die Audiodaten konnten nicht gelesen werden: ") + m_decoderMessage;
}

QString AudioDecodingError::developerText() const
{
    return QStringLiteral("audioDecoding(\"") + m_decoderMessage + QStringLiteral("\")");
}
