/*
 * Turns one prompt into one child process and one answer. run() creates a working folder, lets
 * invocation() build the arguments and standard input, passes them to ProcessRunner and then reads
 * the answer from standard output or from the file at newOutputPath(), depending on whether
 * Invocation::outputFile is set. RunLeftovers removes the file and the folder however the
 * coroutine ends. Errors of the runner, a non-zero exit code and an unreadable answer file all
 * leave run() as LLMError.
 */
#include "core/llm/CommandLineBackend.h"

#include "core/stt/ProcessRunner.h"
#include "models/LLMError.h"
#include "support/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUuid>

namespace {

// Removes the answer file and the program's folder on every way out of a run; a failure to
// remove them is ignored.
class RunLeftovers
{
public:
    RunLeftovers(std::optional<QString> answerFile, QString folder)
        : m_answerFile(std::move(answerFile)), m_folder(std::move(folder))
    { }
    ~RunLeftovers()
    {
        // The program may have ended before it wrote its answer; removing a file that does not
        // exist merely returns false.
        if (m_answerFile)
            QFile::remove(*m_answerFile);
        QDir(m_folder).removeRecursively();
    }
    // A copy would delete the file and the folder when it goes out of scope, while the run may
    // still need them.
    RunLeftovers(const RunLeftovers &) = delete;
    RunLeftovers &operator=(const RunLeftovers &) = delete;

private:
    std::optional<QString> m_answerFile;
    QString m_folder;
};

// The file as UTF-8 text; none when it cannot be read or is not valid UTF-8.
std::optional<QString> readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() does not report a failure itself, so only error() tells a broken read from an
    // empty file. An empty file is a valid, empty text.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call: the bytes 61 C3 give none, not "a". decode() works lazily, so the conversion to
    // QString must come before hasError().
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Picks the text for an error message: standard error first, then standard output, then the
// fallback. Nothing is trimmed, so a lone line break already counts as text.
QString firstNonEmpty(const ProcessRunner::Result &result, const QString &fallback)
{
    if (!result.standardError.isEmpty())
        return result.standardError;
    if (!result.standardOutput.isEmpty())
        return result.standardOutput;
    return fallback;
}

} // namespace

CommandLineBackend::CommandLineBackend(LLMProviderKind provider, QString executablePath)
    : m_provider(provider), m_executablePath(std::move(executablePath))
{ }

// Only builds the call; it starts nothing and creates no file. Providers other than codexCLI get
// claude's arguments, and outputPath is then ignored.
CommandLineBackend::Invocation CommandLineBackend::invocation(LLMProviderKind provider,
                                                              const QString &prompt,
                                                              const LLMTaskSelection &selection,
                                                              const QString &outputPath)
{
    Invocation invocation;
    invocation.standardInput = prompt.toUtf8();
    const std::optional<QString> effort = selection.reasoningEffort();
    if (provider == LLMProviderKind::codexCLI) {
        invocation.arguments = {QStringLiteral("exec"),
                                QStringLiteral("--skip-git-repo-check"),
                                QStringLiteral("--ephemeral"),
                                QStringLiteral("--color"),
                                QStringLiteral("never"),
                                QStringLiteral("-s"),
                                QStringLiteral("read-only"),
                                QStringLiteral("-m"),
                                selection.model};
        // Key and value form a single argument: the effort "high" adds "-c" and
        // "model_reasoning_effort=high". Without an effort the option is left out altogether.
        if (effort)
            invocation.arguments << QStringLiteral("-c")
                                 << QStringLiteral("model_reasoning_effort=") + *effort;
        // "-" as the prompt: codex reads it from standard input.
        invocation.arguments << QStringLiteral("-o") << outputPath << QStringLiteral("-");
        // Must name the same path as the -o argument, since run() looks for the answer here.
        invocation.outputFile = outputPath;
        return invocation;
    }
    // Print mode without a prompt argument reads the prompt from standard input. No tool at all,
    // MCP servers of the user's configuration included: the answer is text and nothing else.
    invocation.arguments = {QStringLiteral("-p"),
                            QStringLiteral("--model"),
                            selection.model,
                            QStringLiteral("--output-format"),
                            QStringLiteral("text"),
                            QStringLiteral("--tools"),
                            QString(),
                            QStringLiteral("--strict-mcp-config")};
    if (effort)
        invocation.arguments << QStringLiteral("--effort") << *effort;
    return invocation;
}

QStringList CommandLineBackend::candidatePaths(const QString &programName)
{
    const QString home = QDir::homePath();
    // The order matters, as the first usable path wins in LLMBackendFactory::locateExecutable().
    // For "claude" the third entry is .claude/local/claude in the home folder.
    return {
            QStringLiteral("/opt/homebrew/bin/") + programName,
            QStringLiteral("/usr/local/bin/") + programName,
            home + QStringLiteral("/.") + programName + QStringLiteral("/local/") + programName,
            home + QStringLiteral("/.npm-global/bin/") + programName,
            home + QStringLiteral("/.local/bin/") + programName,
    };
}

QString CommandLineBackend::newOutputPath()
{
    // The new UUID keeps runs at the same time from writing to one another's answer file.
    return PrivateTemporaryFolder().filePath(QStringLiteral("vexlo-llm-")
                                             + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                             + QStringLiteral(".txt"));
}

// The parameters are taken by value because the coroutine suspends while the program runs;
// references could outlive what the caller passed.
QCoro::Task<QString> CommandLineBackend::run(QString prompt, LLMTaskSelection selection,
                                             CancellationToken cancellation)
{
    const QString executablePath = m_executablePath;
    const bool writesFile = m_provider == LLMProviderKind::codexCLI;
    // The prompt may carry text of other applications, and the program's tools see its working
    // folder: a fresh empty one of ours, never the folder we were started in.
    const Result<QString, QString> folder = PrivateTemporaryFolder().createFolder(
            QStringLiteral("vexlo-agent-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!folder)
        throw LLMError::processFailed(folder.error());
    const Invocation call = invocation(m_provider, prompt, selection, newOutputPath());
    // Has to be a named variable, declared once the folder exists and before the program starts:
    // from here on each throw and co_return cleans up. The answer is already copied into the
    // result when the destructor runs.
    const RunLeftovers leftovers(call.outputFile, folder.value());

    ProcessRunner::Result result;
    try {
        ProcessRunOptions options;
        options.standardInput = call.standardInput;
        // Only codex leaves an answer file, so only its run asks for private files.
        options.privateFiles = writesFile;
        options.workingDirectory = folder.value();
        result = co_await ProcessRunner::run(executablePath, call.arguments,
                                             selection.timeoutSeconds(), cancellation, options);
    } catch (const ProcessRunnerError &) {
        // The kind of ProcessRunnerError is not looked at: each one becomes a timeout, while other
        // errors keep their own text.
        throw LLMError::timeout();
    } catch (const Error &error) {
        throw LLMError::processFailed(error.userText());
    }

    // Checked before the answer is read, so partial output of a failed run is never returned as an
    // answer; it can only end up in the error text.
    if (result.exitCode != 0)
        throw LLMError::processFailed(firstNonEmpty(result, QStringLiteral("Unbekannter Fehler")));
    if (!call.outputFile)
        co_return result.standardOutput;
    // None here means that the program exited with 0 but its file is missing, unreadable or not
    // UTF-8. An empty file passes as an empty answer, just as empty standard output does.
    const std::optional<QString> answer = readUtf8File(*call.outputFile);
    if (!answer)
        throw LLMError::processFailed(
                firstNonEmpty(result, QStringLiteral("CLI lieferte keine Antwort")));
    co_return *answer;
}
