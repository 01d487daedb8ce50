/*
 * Runs CommandLineBackend against fake claude and codex programs that record their arguments,
 * standard input and working directory and play back prepared output. A request made through
 * Fixture first installs the fake, then has the factory look it up, and only then reaches the
 * backend, whose task awaitTask turns into an outcome with a value or error and the seconds it
 * took. The tests compare the recordings with the expected command line and look for files or
 * folders that stayed behind. The answer of claude is its standard output, while codex must write
 * its answer to the file named after "-o".
 */
#include "AwaitTask.h"
#include "FakeProgram.h"
#include "FileBytes.h"
#include "TempHome.h"
#include "core/llm/CommandLineBackend.h"
#include "core/llm/LLMBackendFactory.h"
#include "models/LLMError.h"
#include "support/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Needed for the struct to be a QTest data column, since QTest stores column values by meta type.
// The macro specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(LLMTaskSelection)

namespace {

// Begins with a dash and holds quotes, line breaks and shell syntax: it must arrive unchanged.
const QString prompt = QStringLiteral("-n \"zitiert\" 'einfach'\nzweite Zeile $HOME `id` ä\n");

// Writes `answer` to the file after "-o" and keeps the file's mode beside the recordings.
const QString writeAnswer = QStringLiteral("out=; previous=\n"
                                           "for argument in \"$@\"; do [ \"$previous\" = -o ] && "
                                           "out=$argument; previous=$argument; done\n"
                                           "printf '%s' \"$ANSWER\" > \"$out\"\n"
                                           "stat -c %a \"$out\" > \"$FAKE_DIR/answer-mode\"\n");

// The parameters are ordered for short calls, the struct's fields differently, so the braces below
// rearrange them. Reasoning is off by default: a row that expects an effort argument must pass
// true, even though the effort level is always filled in.
LLMTaskSelection selection(LLMProviderKind provider, QString model, bool reasoning = false,
                           LLMEffortLevel effort = LLMEffortLevel::thorough,
                           LLMTask task = LLMTask::improve)
{
    return {provider, task, std::move(model), effort, reasoning};
}

// Answer files and the programs' working folders that a run left behind.
QStringList leftovers()
{
    // Matches by name prefix alone, so an entry in the standard folder counts whichever run made
    // it.
    return QDir(PrivateTemporaryFolder::standardPath())
            .entryList({QStringLiteral("vexlo-llm-*"), QStringLiteral("vexlo-agent-*")},
                       QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A fake claude or codex in ~/.local/bin of a fresh home, found as the factory finds it.
struct Fixture
{
    // Must stay declared before the program: members are built in this order, and the program's
    // folder is derived from the path of this home.
    TempHome home;
    FakeProgram program;
    LLMProviderKind provider;

    // Dereferences programName(kind), so only a provider that has a program name may be passed.
    explicit Fixture(LLMProviderKind kind)
        : program(home.path() + QStringLiteral("/.local/bin"), *programName(kind)), provider(kind)
    {
        // The comparisons of the received prompt in claude() and codex() depend on this recording.
        program.setRecordStandardInput(true);
    }

    // Installs the program and runs one request through it.
    TaskOutcome<QString> run(const LLMTaskSelection &selection,
                             CancellationToken cancellation = CancellationToken())
    {
        // If the installation or the lookup below goes wrong, the caller gets a
        // default-constructed outcome and the backend is never called.
        if (!program.install())
            return {};
        const std::optional<QString> path =
                LLMBackendFactory::locateExecutable(*programName(provider));
        // The lookup has to yield exactly the fake's path. Finding nothing, or another program of
        // the same name elsewhere on the machine, compares unequal and stops the run before a
        // wrong program is started.
        if (path != program.path())
            return {};
        CommandLineBackend backend(provider, *path);
        // Waits here because the backend is a local object: a task handed out unfinished would
        // outlive it.
        return awaitTask(backend.run(prompt, selection, cancellation));
    }
};

} // namespace

// QTest pairs each slot ending in _data with the test of the same name and runs that test once per
// row. Every test builds its own home, so none depends on a program installed by another.
class TestCommandLineBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void claude_data()
    {
        QTest::addColumn<LLMTaskSelection>("selection");
        QTest::addColumn<QStringList>("arguments");
        // The empty string after "--tools" is an argument of its own. It has to reach the program
        // as such, or the recorded list would be one entry short.
        const QStringList base{"-p",   "--model", "sonnet", "--output-format",
                               "text", "--tools", "",       "--strict-mcp-config"};
        // The level comes from the helper's default: thorough is passed on as "high".
        QTest::newRow("effort high") << selection(LLMProviderKind::claudeCLI, "sonnet", true)
                                     << base + QStringList{"--effort", "high"};
        QTest::newRow("maximal is max")
                << selection(LLMProviderKind::claudeCLI, "sonnet", true, LLMEffortLevel::maximal)
                << base + QStringList{"--effort", "max"};
        // The selection still carries the level thorough, but with reasoning off the effort pair
        // is left out altogether.
        QTest::newRow("no effort without reasoning")
                << selection(LLMProviderKind::claudeCLI, "sonnet") << base;
        QTest::newRow("model as one argument")
                << selection(LLMProviderKind::claudeCLI, " my model\n")
                << QStringList{
                           "-p",      "--model", " my model\n",        "--output-format", "text",
                           "--tools", "",        "--strict-mcp-config"};
    }

    void claude()
    {
        QFETCH(LLMTaskSelection, selection);
        QFETCH(QStringList, arguments);
        Fixture fixture(LLMProviderKind::claudeCLI);
        fixture.program.setStandardOutput("  Antwort\n\n");
        // Text on standard error beside a successful exit must neither fail the run nor enter the
        // answer.
        fixture.program.setStandardError("Hinweis\n");
        const auto outcome = fixture.run(selection);

        QVERIFY2(outcome.succeeded(), qPrintable(outcome.errorText()));
        // The answer is handed on untrimmed, with its leading spaces and both line breaks at the
        // end.
        QCOMPARE(*outcome.value, QStringLiteral("  Antwort\n\n"));
        QCOMPARE(fixture.program.arguments(), arguments);
        // The prompt travels on standard input only, never in the process list.
        QCOMPARE(fixture.program.standardInput(), prompt.toUtf8());
        // The program's tools saw a folder of its own, not ours; it is gone afterwards.
        const QFileInfo workspace(fixture.program.workingDirectory());
        // path() gives the parent folder and works on the text of the path alone, so the check
        // holds although the folder itself no longer exists.
        QCOMPARE(workspace.path(), PrivateTemporaryFolder::standardPath());
        QVERIFY2(workspace.fileName().startsWith(QStringLiteral("vexlo-agent-")),
                 qPrintable(workspace.filePath()));
        QCOMPARE(leftovers(), QStringList());
    }

    void codex_data()
    {
        QTest::addColumn<LLMTaskSelection>("selection");
        // Holds only the part that varies by row. The full list cannot be written down here
        // because the answer file gets a new name in each run.
        QTest::addColumn<QStringList>("effortArguments");
        QTest::newRow("no effort")
                << selection(LLMProviderKind::codexCLI, "gpt-5.6-luna") << QStringList();
        // The same level that claude receives as "max" is "xhigh" for codex.
        QTest::newRow("xhigh") << selection(LLMProviderKind::codexCLI, "gpt-5.6-luna", true,
                                            LLMEffortLevel::maximal)
                               << QStringList{"-c", "model_reasoning_effort=xhigh"};
        QTest::newRow("low") << selection(LLMProviderKind::codexCLI, "gpt-5.6-luna", true,
                                          LLMEffortLevel::frugal)
                             << QStringList{"-c", "model_reasoning_effort=low"};
    }

    void codex()
    {
        QFETCH(LLMTaskSelection, selection);
        QFETCH(QStringList, effortArguments);
        Fixture fixture(LLMProviderKind::codexCLI);
        // ANSWER has to be set before writeAnswer expands it. The two lines added at the end note
        // the mode of the working folder and its number of entries, hidden ones included; they
        // write to FAKE_DIR so that the notes do not add to the folder being counted.
        fixture.program.setScript(
                QStringLiteral("ANSWER=' Aus der Datei\n'\n") + writeAnswer
                + QStringLiteral("stat -c %a . > \"$FAKE_DIR/folder-mode\"\n"
                                 "ls -A | wc -l > \"$FAKE_DIR/folder-entries\"\n"));
        // Since an answer file is written, this output must not appear in the result.
        fixture.program.setStandardOutput("Fortschritt auf stdout\n");
        const auto outcome = fixture.run(selection);

        QVERIFY2(outcome.succeeded(), qPrintable(outcome.errorText()));
        QCOMPARE(*outcome.value, QStringLiteral(" Aus der Datei\n"));
        const QStringList arguments = fixture.program.arguments();
        // Nine fixed arguments come before the effort pair and three after it, which gives 12
        // without effort and 14 with it. The check also guards the next line, where a list that is
        // too short would be indexed out of range.
        QCOMPARE(arguments.size(), 12 + effortArguments.size());
        // The list ends in "-o", the file, "-", so the file is the last but one: index 10 of 12.
        const QString answerFile = arguments.at(arguments.size() - 2);
        const QStringList expected = QStringList{"exec",        "--skip-git-repo-check",
                                                 "--ephemeral", "--color",
                                                 "never",       "-s",
                                                 "read-only",   "-m",
                                                 "gpt-5.6-luna"}
                + effortArguments + QStringList{"-o", answerFile, "-"};
        QCOMPARE(arguments, expected);
        QCOMPARE(fixture.program.standardInput(), prompt.toUtf8());

        // A fresh name in the private temporary folder, readable by us alone, gone afterwards.
        QCOMPARE(QFileInfo(answerFile).path(), PrivateTemporaryFolder::standardPath());
        QVERIFY2(QRegularExpression(
                         QStringLiteral(
                                 "^vexlo-llm-[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.txt$"))
                         .match(QFileInfo(answerFile).fileName())
                         .hasMatch(),
                 qPrintable(answerFile));
        // Drops the last path component, leaving the folder that holds the program and the
        // recordings: "/x/.local/bin/codex" becomes "/x/.local/bin".
        const QString recordings = fixture.program.path().section(QLatin1Char('/'), 0, -2);
        // The script noted the mode while the file still existed. A shell redirect keeps the mode
        // of an existing file, whereas a new one under the common umask 022 would show 644.
        QCOMPARE(FileBytes::read(recordings + QStringLiteral("/answer-mode")).trimmed(),
                 QByteArray("600"));
        QVERIFY(!QFile::exists(answerFile));
        // It ran in an empty folder of its own, private to us and gone afterwards.
        QCOMPARE(FileBytes::read(recordings + QStringLiteral("/folder-mode")).trimmed(),
                 QByteArray("700"));
        QCOMPARE(FileBytes::read(recordings + QStringLiteral("/folder-entries")).trimmed(),
                 QByteArray("0"));
        QCOMPARE(QFileInfo(fixture.program.workingDirectory()).path(),
                 PrivateTemporaryFolder::standardPath());
        QCOMPARE(leftovers(), QStringList());
    }

    void failures_data()
    {
        // The provider travels as an int, a type QTest knows already, and failures() casts it
        // back.
        QTest::addColumn<int>("provider");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("standardOutput");
        QTest::addColumn<QByteArray>("standardError");
        QTest::addColumn<QString>("failure");
        // Builds the expected text through LLMError itself, so the rows check which message is
        // chosen and not how the error words it.
        const auto failed = [](const char *text) {
            return LLMError::processFailed(QString::fromUtf8(text)).developerText();
        };
        const int claude = int(LLMProviderKind::claudeCLI);
        const int codex = int(LLMProviderKind::codexCLI);
        // The rows fix the order in which a message is sought: standard error, then standard
        // output, then a fixed text. The chosen text stays untrimmed, so a lone line break on
        // standard error still beats "out".
        QTest::newRow("exit 1, standard error wins")
                << claude << 1 << QByteArray("out") << QByteArray("Nicht angemeldet.\n")
                << failed("Nicht angemeldet.\n");
        QTest::newRow("exit 1, standard output")
                << claude << 1 << QByteArray("Fehlertext") << QByteArray() << failed("Fehlertext");
        QTest::newRow("exit 1, a line break is a message")
                << codex << 1 << QByteArray("out") << QByteArray("\n") << failed("\n");
        QTest::newRow("exit 2, silent")
                << codex << 2 << QByteArray() << QByteArray() << failed("Unbekannter Fehler");
        // failures() sets no script, so nothing writes the answer file and codex fails despite
        // exit code 0. The order of the sources stays the same, but the fixed text for a silent
        // program is a different one.
        QTest::newRow("codex wrote no file, standard error")
                << codex << 0 << QByteArray("out") << QByteArray("kein Modell\n")
                << failed("kein Modell\n");
        QTest::newRow("codex wrote no file, standard output")
                << codex << 0 << QByteArray("nur stdout") << QByteArray() << failed("nur stdout");
        QTest::newRow("codex wrote no file, silent") << codex << 0 << QByteArray() << QByteArray()
                                                     << failed("CLI lieferte keine Antwort");
    }

    void failures()
    {
        QFETCH(int, provider);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, standardOutput);
        QFETCH(QByteArray, standardError);
        QFETCH(QString, failure);
        Fixture fixture{LLMProviderKind(provider)};
        fixture.program.setExitCode(exitCode);
        fixture.program.setStandardOutput(standardOutput);
        fixture.program.setStandardError(standardError);
        const auto outcome = fixture.run(selection(LLMProviderKind(provider), "m"));
        QCOMPARE(outcome.errorText(), failure);
        // Shows that the program really started, so the error was not produced ahead of it.
        QVERIFY(fixture.program.wasRun());
    }

    void emptyAnswersAreNoFailure()
    {
        Fixture claude(LLMProviderKind::claudeCLI);
        const auto silent = claude.run(selection(LLMProviderKind::claudeCLI, "haiku"));
        QVERIFY(silent.succeeded());
        QCOMPARE(*silent.value, QString());

        Fixture codex(LLMProviderKind::codexCLI);
        // With ANSWER empty the redirect still creates the file. A file that is written but empty
        // counts as an answer, while no file at all is a failure, and the warning on standard
        // error does not change that.
        codex.program.setScript(QStringLiteral("ANSWER=\n") + writeAnswer);
        codex.program.setStandardError("Warnung\n");
        const auto empty = codex.run(selection(LLMProviderKind::codexCLI, "gpt-5.6-sol"));
        QVERIFY2(empty.succeeded(), qPrintable(empty.errorText()));
        QCOMPARE(*empty.value, QString());
        QCOMPARE(leftovers(), QStringList());
    }

    // Does without Fixture, whose run() would install the program. The fresh home has no such
    // file, so starting it fails, and the error has to name the path that was tried.
    void programThatCannotStart()
    {
        TempHome home;
        CommandLineBackend backend(LLMProviderKind::claudeCLI,
                                   home.path() + QStringLiteral("/.local/bin/claude"));
        const auto outcome =
                awaitTask(backend.run(prompt, selection(LLMProviderKind::claudeCLI, "haiku")));
        const std::optional<LLMError> error = outcome.errorAs<LLMError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), LLMError::Case::processFailed);
        QVERIFY2(
                error->payload().value_or(QString()).contains(QStringLiteral("/.local/bin/claude")),
                qPrintable(error->developerText()));
    }

    // The error case is the same as for a program that fails by itself; a caller cannot tell
    // cancellation from it by the case alone.
    void cancellationEndsTheProgram()
    {
        Fixture fixture(LLMProviderKind::codexCLI);
        fixture.program.setScript(QStringLiteral("ANSWER=teilweise\n") + writeAnswer);
        fixture.program.setSleepSeconds(30);
        CancellationToken token;
        // The timer fires from the event loop while awaitTask waits. The lambda cancels a copy of
        // the token, so the test relies on copies sharing their state.
        QTimer::singleShot(500, [token]() mutable { token.cancel(); });
        const auto outcome =
                fixture.run(selection(LLMProviderKind::codexCLI, "gpt-5.6-luna"), token);
        const std::optional<LLMError> error = outcome.errorAs<LLMError>();
        QVERIFY(error);
        QCOMPARE(error->errorCase(), LLMError::Case::processFailed);
        // Lies well between the cancellation at 0.5 s and the program's 30 s of sleep: a backend
        // that waited for the program to finish would exceed it.
        QVERIFY(outcome.seconds < 10.0);
        QCOMPARE(leftovers(), QStringList());
    }

    // Both programs add 25 s to the task's base: a cleanup through codex may take 37 s.
    void programOutlivingTheTimeLimit()
    {
        Fixture fixture(LLMProviderKind::codexCLI);
        fixture.program.setScript(QStringLiteral("ANSWER=halb\n") + writeAnswer);
        // Far beyond the limit, so the program cannot end by itself within the window checked
        // below.
        fixture.program.setSleepSeconds(120);
        const auto outcome = fixture.run(selection(LLMProviderKind::codexCLI, "gpt-5.6-luna", false,
                                                   LLMEffortLevel::frugal, LLMTask::cleanup));
        QCOMPARE(outcome.errorText(), LLMError::timeout().developerText());
        // The 37 s are a base of 12 s plus the extra 25 s. The lower bound fails if the extra time
        // is missing; the upper one leaves 8 s for ending the program and cleaning up.
        QVERIFY2(outcome.seconds > 36.5 && outcome.seconds < 45.0,
                 qPrintable(QString::number(outcome.seconds)));
        QCOMPARE(leftovers(), QStringList());
    }
};

// Supplies an event loop without needing a display. The moc output is included after the class
// because the class is defined in this source file.
QTEST_GUILESS_MAIN(TestCommandLineBackend)
#include "TestCommandLineBackend.moc"
