#include "core/stt/ProcessRunner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <chrono>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto pollInterval = 20ms;
constexpr auto terminateGrace = 300ms;

QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// Waits until the child exited or the time point passed, in steps of at most the poll interval so
// that the caller can look at its cancellation token in between.
QCoro::Task<> waitStep(QProcess &process, Clock::time_point until)
{
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    const auto step = std::clamp(remaining, std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(pollInterval));
    co_await qCoro(process).waitForFinished(step);
}

bool isRunning(const QProcess &process)
{
    return process.state() != QProcess::NotRunning;
}

} // namespace

QString ProcessLaunchError::userText() const
{
    return QStringLiteral("„%1“ konnte nicht gestartet werden: %2").arg(m_executablePath, m_reason);
}

QString ProcessLaunchError::developerText() const
{
    return QStringLiteral("launchFailed(\"%1\": %2)").arg(m_executablePath, m_reason);
}

QCoro::Task<ProcessRunner::Result> ProcessRunner::run(QString executablePath, QStringList arguments,
                                                      double timeoutSeconds,
                                                      CancellationToken cancellation,
                                                      ProcessRunOptions options)
{
    // An absolute path keeps QProcess from searching PATH for a bare name.
    const QString program = QFileInfo(executablePath).absoluteFilePath();

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!options.standardInput)
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (options.workingDirectory)
        process.setWorkingDirectory(*options.workingDirectory);
    // Runs in the child between fork and exec: its own group, so a timeout can end its helpers too.
    const bool privateFiles = options.privateFiles;
    process.setChildProcessModifier([privateFiles] {
        ::setpgid(0, 0);
        if (privateFiles)
            ::umask(077);
    });

    process.start(options.standardInput ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    // A failed start never emits started(), so wait for the state to leave Starting instead.
    while (process.state() == QProcess::Starting)
        co_await qCoro(&process, &QProcess::stateChanged);
    if (process.error() == QProcess::FailedToStart)
        throw ProcessLaunchError(program, process.errorString());
    const qint64 group = process.processId();
    if (options.standardInput) {
        // Qt writes it as the child reads; a child that exits unread costs no SIGPIPE.
        process.write(*options.standardInput);
        process.closeWriteChannel();
    }

    const auto deadline = Clock::now()
            + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
    while (isRunning(process) && Clock::now() < deadline && !cancellation.isCancelled())
        co_await waitStep(process, deadline);

    const bool cancelled = cancellation.isCancelled();
    const bool timedOut = isRunning(process);

    if (timedOut && group > 0) {
        ::kill(-pid_t(group), SIGTERM);
        const auto graceDeadline = Clock::now() + terminateGrace;
        while (isRunning(process) && Clock::now() < graceDeadline)
            co_await waitStep(process, graceDeadline);
        // Also when the child went: members of its group that ignored SIGTERM must not linger.
        // The group id cannot have been reused while any member is alive.
        ::kill(-pid_t(group), SIGKILL);
        while (isRunning(process))
            co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
    }

    if (cancelled)
        throw CancellationError();
    if (timedOut)
        throw ProcessRunnerError(ProcessRunnerError::Case::timeout);

    Result result;
    result.exitCode = process.exitCode();
    result.standardOutput = decodeUtf8(process.readAllStandardOutput());
    result.standardError = decodeUtf8(process.readAllStandardError());
    co_return result;
}
