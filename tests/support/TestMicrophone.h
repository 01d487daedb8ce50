#pragma once

#include <QString>
#include <QStringList>

// The FIFO-fed microphone of the test session (a PulseAudio pipe source, 16 kHz mono s16le).
// Sound is written with sox. The source hands on whatever arrives as fast as it arrives (up to the
// pipe's 64 KiB, about 2 s), not in real time: a feed lasts exactly as long as the sound written.
namespace TestMicrophone {

QString fifoPath(); // $VEXLO_TEST_MIC_FIFO, empty outside the test session
QString sourceName(); // $VEXLO_TEST_MIC_SOURCE
bool isAvailable();

// Starts writing in the background and returns at once; the writer ends by itself.
// `soxInput` are sox's input arguments, for example {"-n", ... } with an effect in `soxEffects`.
bool feed(const QStringList &soxInput, const QStringList &soxEffects = {});
bool feedTone(double seconds, int frequency = 440);
bool feedFile(const QString &audioFile); // any format sox reads
bool feedSilence(double seconds);
// Writes speech made by espeak-ng (German voice) into a WAV file at 16 kHz mono.
bool speakToFile(const QString &text, const QString &wavPath, const QString &voice = QStringLiteral("de"));

} // namespace TestMicrophone
