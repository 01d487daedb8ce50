#pragma once

#include "LoopbackHttpServer.h"

#include <QFile>

// What a text-to-speech service answers with, for a loopback server: the half-second tone of the
// read-aloud fixtures, `repeats` times over (MP3 frames simply follow each other), after
// `delayMs`. Header only: the fixture folder is known to the tests, not to this library.
namespace SpeechAudio {

inline LoopbackHttpServer::Response tone(int delayMs = 0, int repeats = 1)
{
    QFile file(QStringLiteral(VEXLO_FIXTURES_DIR "/read-aloud/tone.mp3"));
    LoopbackHttpServer::Response response;
    response.headers = {{"Content-Type", "audio/mpeg"}};
    response.body =
            file.open(QIODevice::ReadOnly) ? file.readAll().repeated(repeats) : QByteArray();
    response.delayMs = delayMs;
    return response;
}

} // namespace SpeechAudio
