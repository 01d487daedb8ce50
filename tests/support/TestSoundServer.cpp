/*
 * Controls the session's PulseAudio from outside through two files named by environment variables:
 * one holds the server's pid, the other keeps it down while it exists. kill() signals that pid and
 * waits for the process to vanish; unless the server is to stay down, it ends in bringBack(),
 * which removes the hold file and polls pactl until a server answers.
 */
#include "TestSoundServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>

namespace {

QString pidFile()
{
    return qEnvironmentVariable("VEXLO_TEST_PULSE_PID_FILE");
}

QString holdFile()
{
    return qEnvironmentVariable("VEXLO_TEST_PULSE_HOLD");
}

qint64 runningPid()
{
    QFile file(pidFile());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

} // namespace

namespace TestSoundServer {

bool isAvailable()
{
    return !pidFile().isEmpty() && !holdFile().isEmpty() && runningPid() > 0;
}

bool answers()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit
            && pactl.exitCode() == 0;
}

bool kill(bool keepDown)
{
    const qint64 pid = runningPid();
    if (pid <= 0)
        return false;
    if (keepDown) {
        // Must exist before the signal is sent, because the session restarts an ended server at
        // once.
        QFile hold(holdFile());
        if (!hold.open(QIODevice::WriteOnly))
            return false;
    }
    if (::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    // Gone once the session's supervisor has noticed, or a new one answers.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        // Signal 0 only tests whether the pid exists, which holds for a zombie until its parent
        // reaps it.
        if (::kill(pid_t(pid), 0) != 0 && (keepDown || runningPid() != pid))
            return keepDown || bringBack();
        QThread::msleep(20);
    }
    return false;
}

bool bringBack(int timeoutMs)
{
    QFile::remove(holdFile());
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (answers())
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace TestSoundServer
