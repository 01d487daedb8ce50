#include "core/llm/CommandLineBackend.h"

#include "core/stt/ProcessRunner.h"
#include "models/LLMError.h"
#include "support/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUuid>

namespace {

// Removes the answer file on every way out of a run; a failure to remove it is ignored.
class OutputFileRemover
{
public:
    explicit OutputFileRemover(std::optional<QString> path) : m_path(std::move(path)) { }
    ~OutputFileRemover()
    {
        if (m_path)
            QFile::remove(*m_path);
    }
    OutputFileRemover(const OutputFileRemover &) = delete;
    OutputFileRemover &operator=(const OutputFileRemover &) = delete;

private:
    std::optional<QString> m_path;
};

// The file as UTF-8 text; none when it cannot be read or is not valid UTF-8.
std::optional<QString> readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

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
        if (effort)
            invocation.arguments << QStringLiteral("-c")
                                 << QStringLiteral("model_reasoning_effort=") + *effort;
        // "-" as the prompt: codex reads it from standard input.
        invocation.arguments << QStringLiteral("-o") << outputPath << QStringLiteral("-");
        invocation.outputFile = outputPath;
        return invocation;
    }
    // Print mode without a prompt argument reads the prompt from standard input.
    invocation.arguments = {QStringLiteral("-p"), QStringLiteral("--model"), selection.model,
                            QStringLiteral("--output-format"), QStringLiteral("text")};
    if (effort)
        invocation.arguments << QStringLiteral("--effort") << *effort;
    return invocation;
}

QStringList CommandLineBackend::candidatePaths(const QString &programName)
{
    const QString home = QDir::homePath();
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
    return PrivateTemporaryFolder().filePath(QStringLiteral("vexlo-llm-")
                                             + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                             + QStringLiteral(".txt"));
}

QCoro::Task<QString> CommandLineBackend::run(QString prompt, LLMTaskSelection selection,
                                             CancellationToken cancellation)
{
    const QString executablePath = m_executablePath;
    const bool writesFile = m_provider == LLMProviderKind::codexCLI;
    if (writesFile) {
        const Result<QString, QString> folder = PrivateTemporaryFolder().ensure();
        if (!folder)
            throw LLMError::processFailed(folder.error());
    }
    const Invocation call = invocation(m_provider, prompt, selection, newOutputPath());
    const OutputFileRemover remover(call.outputFile);

    ProcessRunner::Result result;
    try {
        ProcessRunOptions options;
        options.standardInput = call.standardInput;
        options.privateFiles = writesFile;
        result = co_await ProcessRunner::run(executablePath, call.arguments,
                                             selection.timeoutSeconds(), cancellation, options);
    } catch (const ProcessRunnerError &) {
        throw LLMError::timeout();
    } catch (const Error &error) {
        throw LLMError::processFailed(error.userText());
    }

    if (result.exitCode != 0)
        throw LLMError::processFailed(firstNonEmpty(result, QStringLiteral("Unbekannter Fehler")));
    if (!call.outputFile)
        co_return result.standardOutput;
    const std::optional<QString> answer = readUtf8File(*call.outputFile);
    if (!answer)
        throw LLMError::processFailed(
                firstNonEmpty(result, QStringLiteral("CLI lieferte keine Antwort")));
    co_return *answer;
}
