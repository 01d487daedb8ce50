/*
 * Runs parec as a child process and gathers its raw output in one byte buffer, which the
 * measurements interpret as 16-bit samples. start() returns true only once sound data flows, and
 * each measurement first drains the process's output, so it covers everything that has arrived.
 * clear() empties the buffer while recording goes on; stop() ends the process but keeps the
 * buffer.
 */
#include "SinkMonitor.h"

#include <QTest>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int sampleRate = 16000;
// 16000 / 100 gives 160 samples, which is 10 ms.
constexpr int windowSamples = sampleRate / 100;
// About -50 dBFS: above the null sink's silence, far below any voice or tone.
constexpr int audibleLevel = 100;

} // namespace

SinkMonitor::~SinkMonitor()
{
    stop();
}

bool SinkMonitor::start()
{
    const QString sink = qEnvironmentVariable("VEXLO_TEST_SINK");
    if (sink.isEmpty())
        return false;
    m_recorder.setProcessChannelMode(QProcess::SeparateChannels);
    m_recorder.setStandardErrorFile(QProcess::nullDevice());
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                      QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                      QStringLiteral("--latency-msec=20")});
    if (!m_recorder.waitForStarted(5000))
        return false;
    // The monitor of the null sink delivers silence all the time once the stream is up.
    const bool recording = QTest::qWaitFor(
            [this] {
                readAvailable();
                return !m_samples.isEmpty();
            },
            5000);
    // Drops the samples that only proved the stream is up, so measuring starts from nothing.
    m_samples.clear();
    return recording;
}

void SinkMonitor::stop()
{
    if (m_recorder.state() == QProcess::NotRunning)
        return;
    readAvailable();
    m_recorder.terminate();
    if (!m_recorder.waitForFinished(3000)) {
        m_recorder.kill();
        m_recorder.waitForFinished();
    }
    // Collects what parec still wrote between the first read and its exit.
    readAvailable();
}

void SinkMonitor::clear()
{
    readAvailable();
    m_samples.clear();
}

void SinkMonitor::readAvailable()
{
    m_samples.append(m_recorder.readAllStandardOutput());
}

double SinkMonitor::audibleSeconds()
{
    readAvailable();
    const auto *samples = reinterpret_cast<const qint16 *>(m_samples.constData());
    // Two bytes make a sample; an odd last byte is left out until its other half arrives.
    const qsizetype count = m_samples.size() / 2;
    int windows = 0;
    // One loud sample makes its whole window audible, and an incomplete last window is not
    // counted. With 25 audible windows the result is 25 / 100.0 = 0.25 seconds.
    for (qsizetype start = 0; start + windowSamples <= count; start += windowSamples) {
        for (qsizetype index = start; index < start + windowSamples; ++index) {
            if (std::abs(int(samples[index])) > audibleLevel) {
                ++windows;
                break;
            }
        }
    }
    return windows / 100.0;
}

int SinkMonitor::peak()
{
    readAvailable();
    const auto *samples = reinterpret_cast<const qint16 *>(m_samples.constData());
    int loudest = 0;
    for (qsizetype index = 0; index < m_samples.size() / 2; ++index)
        loudest = std::max(loudest, std::abs(int(samples[index])));
    return loudest;
}
