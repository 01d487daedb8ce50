#pragma once

#include "core/llm/LLMBackend.h"
#include "models/LLMProviderKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The transport of the two providers that run a program the user installed and logged in to:
// claude (answer on standard output) and codex (answer in a file it writes). One run of the
// program per request, through the process runner, never through a shell.
//
// The prompt may hold clipboard text, so it never goes on the command line, where every local
// user could read it in the process list: both programs read it from standard input (claude's
// print mode without a prompt argument, codex's "-" prompt). The codex answer file lies in the
// private temporary folder, and the program runs with umask 077 so the file it writes is 0600.
// Each run works in a fresh empty folder (0700, below the private temporary folder, removed
// afterwards) with the programs' tools as tight as they go: none for claude, codex's read-only
// sandbox.
class CommandLineBackend : public LLMBackend
{
public:
    struct Invocation
    {
        QStringList arguments;
        std::optional<QString> outputFile; // where the answer is read; none: standard output
        QByteArray standardInput; // the prompt

        bool operator==(const Invocation &other) const = default;
    };

    // provider: claudeCLI or codexCLI; executablePath: the program as the factory found it.
    CommandLineBackend(LLMProviderKind provider, QString executablePath);

    QCoro::Task<QString> run(QString prompt, LLMTaskSelection selection,
                             CancellationToken cancellation = CancellationToken()) override;

    // claude: -p --model M --output-format text --tools "" --strict-mcp-config [--effort W]
    // codex:  exec --skip-git-repo-check --ephemeral --color never -s read-only -m M
    //         [-c model_reasoning_effort=W] -o outputPath -
    static Invocation invocation(LLMProviderKind provider, const QString &prompt,
                                 const LLMTaskSelection &selection, const QString &outputPath);

    // Where a program is looked for, in order: /opt/homebrew/bin, /usr/local/bin, ~/.N/local,
    // ~/.npm-global/bin, ~/.local/bin. Nothing is checked here.
    static QStringList candidatePaths(const QString &programName);

    // "vexlo-llm-" + a new UUID + ".txt" in the private temporary folder.
    static QString newOutputPath();

private:
    LLMProviderKind m_provider;
    QString m_executablePath;
};
