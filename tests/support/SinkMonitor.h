#pragma once

#include <QByteArray>
#include <QProcess>

// Records what the test session's output sink plays, from its monitor (parec, 16 kHz mono
// s16le), to tell whether and how long something was heard.
class SinkMonitor
{
public:
    SinkMonitor() = default;
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor &) = delete;
    SinkMonitor &operator=(const SinkMonitor &) = delete;

    // Starts recording and waits until the first samples arrive.
    bool start();
    // Stops recording; what was recorded stays readable.
    void stop();
    // Forgets what was recorded so far and goes on recording.
    void clear();

    // Both read what arrived so far.
    // How much of the recording was louder than near silence, in seconds (10 ms windows).
    double audibleSeconds();
    // The largest absolute sample, 0 to 32767.
    int peak();

private:
    void readAvailable();

    QProcess m_recorder;
    QByteArray m_samples;
};
