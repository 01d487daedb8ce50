/*
 * Plays sound into a test microphone by writing raw 16 kHz mono samples to the FIFO named in the
 * environment. The feeding functions differ only in the sox input and effects they hand to feed(),
 * which starts sox detached and returns without waiting for the sound to end. speakToFile() works
 * apart from the FIFO and waits for its two programs.
 */
#include "TestMicrophone.h"

#include <QFile>
#include <QProcess>

namespace TestMicrophone {

QString fifoPath()
{
    return qEnvironmentVariable("VEXLO_TEST_MIC_FIFO");
}

QString sourceName()
{
    return qEnvironmentVariable("VEXLO_TEST_MIC_SOURCE");
}

bool isAvailable()
{
    return !fifoPath().isEmpty() && QFile::exists(fifoPath());
}

bool feed(const QStringList &soxInput, const QStringList &soxEffects)
{
    if (!isAvailable())
        return false;
    // The FIFO is opened by the shell, so sox blocks on the pipe instead of the test.
    QStringList arguments = {QStringLiteral("-c"), QStringLiteral("exec sox \"$@\" > \"$VEXLO_TEST_MIC_FIFO\""),
                             QStringLiteral("sox"), QStringLiteral("-q")};
    // In the shell, "sox" becomes $0 and everything from -q on becomes "$@", so paths with spaces
    // stay whole. sox expects input, output format and effects in this order.
    arguments << soxInput
              << QStringList {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                              QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                              QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                              QStringLiteral("signed-integer"), QStringLiteral("-")}
              << soxEffects;
    // True means that the shell was started, not that sox succeeded.
    return QProcess::startDetached(QStringLiteral("/bin/sh"), arguments);
}

bool feedTone(double seconds, int frequency)
{
    return feed({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000")},
                {QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                 QString::number(frequency), QStringLiteral("vol"), QStringLiteral("0.5")});
}

bool feedFile(const QString &audioFile)
{
    return feed({audioFile});
}

bool feedSilence(double seconds)
{
    // The null input has no end of its own; trim sets the length.
    return feed({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000")},
                {QStringLiteral("trim"), QStringLiteral("0"), QString::number(seconds)});
}

bool speakToFile(const QString &text, const QString &wavPath, const QString &voice)
{
    // The speech goes to a side file first, as sox must still convert it to 16 kHz mono.
    const QString raw = wavPath + QStringLiteral(".espeak.wav");
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("-w"), raw, text}) != 0)
        return false;
    const int status = QProcess::execute(QStringLiteral("sox"), {raw, QStringLiteral("-r"), QStringLiteral("16000"),
                                                               QStringLiteral("-c"), QStringLiteral("1"), wavPath});
    // Removed before the status is judged, so a failed conversion leaves no side file either.
    QFile::remove(raw);
    return status == 0;
}

} // namespace TestMicrophone
