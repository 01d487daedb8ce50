#pragma once

#include "support/CancellationToken.h"
#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

// How a child of ProcessRunner starts.
struct ProcessRunOptions
{
    // Written to the child's standard input, which is then closed; none leaves the child our own
    // standard input. Texts that must not show in the process list travel this way.
    std::optional<QByteArray> standardInput;
    // The child creates its files with mode 0600 (umask 077).
    bool privateFiles = false;
    // The child's working folder; none: ours.
    std::optional<QString> workingDirectory;
};

// Runs one external program to completion under a time limit and hands back its exit status and
// both output streams as text. No shell and no search path are involved; the child inherits the
// environment and (unless the options give others) working folder and standard input, only its
// standard output and standard error are captured. The runner keeps no state, so any number of runs may be under way at once; a run
// needs the event loop of the thread it runs on and never blocks it.
//
// The child is started in a process group of its own. When the time limit runs out (or the caller
// cancels) the whole group gets SIGTERM and, 0.3 s later, SIGKILL, so helpers the program started
// are ended with it. Output is collected until the child itself exits: a helper that inherited the
// pipes and outlives the child does not keep the run waiting.
class ProcessRunner
{
public:
    struct Result
    {
        int exitCode = 0; // for a child ended by a signal, the signal number
        QString standardOutput; // decoded as UTF-8; empty when the bytes are not valid UTF-8
        QString standardError;
    };

    // Throws ProcessLaunchError when the program cannot be started, ProcessRunnerError when the
    // time limit ran out, CancellationError when the token was cancelled while the child ran
    // (cancellation wins over the time limit). A non-zero exit status is no error.
    static QCoro::Task<Result> run(QString executablePath, QStringList arguments,
                                   double timeoutSeconds,
                                   CancellationToken cancellation = CancellationToken(),
                                   ProcessRunOptions options = ProcessRunOptions());

    ProcessRunner() = delete;
};

// The time limit of a run ran out.
class ProcessRunnerError : public Error
{
public:
    enum class Case { timeout };

    explicit ProcessRunnerError(Case errorCase = Case::timeout) : m_case(errorCase) { }

    Case errorCase() const { return m_case; }
    bool operator==(const ProcessRunnerError &other) const { return m_case == other.m_case; }

    // A fixed German text, not a localisation key.
    QString userText() const override { return QStringLiteral("Prozess-Timeout"); }
    QString developerText() const override { return QStringLiteral("timeout"); }

private:
    Case m_case;
};

// The program could not be started (missing, not executable, refused by the system).
class ProcessLaunchError : public Error
{
public:
    ProcessLaunchError(QString executablePath, QString reason)
        : m_executablePath(std::move(executablePath)), m_reason(std::move(reason))
    { }

    QString executablePath() const { return m_executablePath; }
    QString reason() const { return m_reason; }

    QString userText() const override;
    QString developerText() const override;

private:
    QString m_executablePath;
    QString m_reason;
};
