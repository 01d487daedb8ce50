/*
 * Checks how provider, task and effort turn into the effort word, time limit and program name of a
 * selection, and how stored model ids and live model lists are matched with the built-in
 * catalogue. The `_data` slots list the cases; the slots they belong to build a selection or ask
 * LLMModelCatalog and compare the result. Built-in lists are mostly taken from the catalogue
 * itself, so those rows follow it, while rows with a written id or a fixed position need care when
 * it changes. Neither network nor settings are involved.
 */
#include "models/LLMModelCatalog.h"
#include "models/LLMTaskSelection.h"

#include <QTest>

// Test columns store their values in QVariant, which needs these types declared as metatypes. The
// macro has to stand outside any namespace and before the first addColumn that uses the type.
Q_DECLARE_METATYPE(LLMProviderKind)
Q_DECLARE_METATYPE(LLMTask)
Q_DECLARE_METATYPE(LLMEffortLevel)

namespace {

using Options = QList<LLMModelOption>;

// Without a label the id serves as label, so option("x") equals {"x", "x", false}.
LLMModelOption option(const QString &id, const QString &label = QString(), bool reasoning = false)
{
    return {id, label.isEmpty() ? id : label, reasoning};
}

// Keeps the order of the list, which matters because resolving a model can fall back to the first
// entry.
QStringList ids(const Options &options)
{
    QStringList result;
    for (const LLMModelOption &entry : options)
        result.append(entry.id);
    return result;
}

} // namespace

// The effort word and time limit of a selection, and the model catalogue it is resolved against.
class TestLLMSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reasoningEffort_data()
    {
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<LLMEffortLevel>("effort");
        QTest::addColumn<bool>("supportsReasoning");
        QTest::addColumn<QString>("word"); // empty: none

        // Turns the word from a C string into a QString, so that the rows below stay on one line
        // each.
        const auto row = [](const char *name, LLMProviderKind provider, LLMEffortLevel effort,
                            bool reasoning, const char *word) {
            QTest::newRow(name) << provider << effort << reasoning << QString::fromUtf8(word);
        };
        using P = LLMProviderKind;
        using E = LLMEffortLevel;
        row("groq frugal", P::groq, E::frugal, true, "low");
        row("groq balanced", P::groq, E::balanced, true, "medium");
        row("groq thorough", P::groq, E::thorough, true, "high");
        // This provider has no step above "high", so thorough and maximal end at the same word.
        // The rows below show where maximal goes further: "max" or "xhigh".
        row("groq maximal", P::groq, E::maximal, true, "high");
        row("openai-compatible maximal", P::openAICompatible, E::maximal, true, "high");
        row("anthropic maximal", P::anthropicAPI, E::maximal, true, "max");
        row("claude maximal", P::claudeCLI, E::maximal, true, "max");
        row("claude frugal", P::claudeCLI, E::frugal, true, "low");
        row("codex maximal", P::codexCLI, E::maximal, true, "xhigh");
        row("codex thorough", P::codexCLI, E::thorough, true, "high");
        // No effort word here, even though the model is marked as reasoning.
        row("ollama maximal", P::ollama, E::maximal, true, "");
        row("ollama frugal", P::ollama, E::frugal, true, "");
        // A model without reasoning gets no word, whatever the provider and effort.
        row("groq without reasoning", P::groq, E::maximal, false, "");
        row("anthropic without reasoning", P::anthropicAPI, E::balanced, false, "");
        row("codex without reasoning", P::codexCLI, E::frugal, false, "");
    }

    void reasoningEffort()
    {
        QFETCH(LLMProviderKind, provider);
        QFETCH(LLMEffortLevel, effort);
        QFETCH(bool, supportsReasoning);
        QFETCH(QString, word);
        // Task and model id are the same in all rows, so only provider, effort and the reasoning
        // flag vary.
        const LLMTaskSelection selection{provider, LLMTask::improve, QStringLiteral("m"), effort,
                                         supportsReasoning};
        // The empty cell of the table becomes nullopt here, so a selection that returned an empty
        // word instead of none would fail.
        QCOMPARE(selection.reasoningEffort(),
                 word.isEmpty() ? std::nullopt : std::optional<QString>(word));
    }

    void timeLimit_data()
    {
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<LLMTask>("task");
        QTest::addColumn<double>("seconds");
        // The numbers fit a base per task plus an extra per provider. Clean-up takes 12 s and
        // improve 45 s; ollama adds 15 s (12 + 15 = 27) and the command-line programs add 25 s (12
        // + 25 = 37, 45 + 25 = 70). The agent rows fit a base of 60 s: 60 + 15 = 75 and 60 + 25 =
        // 85.
        QTest::newRow("cleanup groq") << LLMProviderKind::groq << LLMTask::cleanup << 12.0;
        QTest::newRow("cleanup anthropic")
                << LLMProviderKind::anthropicAPI << LLMTask::cleanup << 12.0;
        QTest::newRow("improve openai-compatible")
                << LLMProviderKind::openAICompatible << LLMTask::improve << 45.0;
        QTest::newRow("cleanup ollama") << LLMProviderKind::ollama << LLMTask::cleanup << 27.0;
        QTest::newRow("agent ollama") << LLMProviderKind::ollama << LLMTask::agent << 75.0;
        QTest::newRow("improve claude") << LLMProviderKind::claudeCLI << LLMTask::improve << 70.0;
        QTest::newRow("cleanup claude") << LLMProviderKind::claudeCLI << LLMTask::cleanup << 37.0;
        QTest::newRow("agent codex") << LLMProviderKind::codexCLI << LLMTask::agent << 85.0;
    }

    void timeLimit()
    {
        QFETCH(LLMProviderKind, provider);
        QFETCH(LLMTask, task);
        QFETCH(double, seconds);
        // Effort and reasoning are held constant, so a differing limit comes from provider or task
        // alone.
        const LLMTaskSelection selection{provider, task, QString(), LLMEffortLevel::maximal, true};
        QCOMPARE(selection.timeoutSeconds(), seconds);
    }

    void programNames()
    {
        QCOMPARE(programName(LLMProviderKind::claudeCLI), QStringLiteral("claude"));
        QCOMPARE(programName(LLMProviderKind::codexCLI), QStringLiteral("codex"));
        // The other providers have no program and must return none. They are listed by hand, so a
        // new provider has to be added here or above to be covered.
        for (LLMProviderKind provider : {LLMProviderKind::groq, LLMProviderKind::openAICompatible,
                                         LLMProviderKind::anthropicAPI, LLMProviderKind::ollama})
            QVERIFY(!programName(provider));
    }

    void liveOptions_data()
    {
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<std::optional<Options>>("live");
        QTest::addColumn<Options>("expected");

        const Options anthropic = LLMModelCatalog::builtInOptions(LLMProviderKind::anthropicAPI);
        // Taken by position, as is the entry at index 2 further down. The check on the id stops
        // the slot if the built-in list is reordered, before rows are built on the wrong entry.
        const LLMModelOption sonnet = anthropic.at(1);
        QCOMPARE(sonnet.id, QStringLiteral("claude-sonnet-5"));

        QTest::newRow("no live list")
                << LLMProviderKind::anthropicAPI << std::optional<Options>() << anthropic;
        // An empty list is treated like a missing one: the built-ins are offered and the choice is
        // never empty.
        QTest::newRow("empty live list")
                << LLMProviderKind::anthropicAPI << std::optional<Options>(Options()) << anthropic;
        // The hyphen and the eight digits are dropped, which leaves "claude-sonnet-5". As that id
        // is built in, the catalogue's own entry replaces the live one.
        QTest::newRow("dated snapshot becomes the built-in entry")
                << LLMProviderKind::anthropicAPI
                << std::optional<Options>({option("claude-sonnet-5-20260115", "Claude Sonnet 5")})
                << Options{sonnet};
        // Arabic-Indic digits are numerals too.
        QTest::newRow("snapshot in other numerals")
                << LLMProviderKind::anthropicAPI
                << std::optional<Options>({option(QStringLiteral("claude-sonnet-5-")
                                                  + QString::fromUtf8("٢٠٢٦٠١١٥"))})
                << Options{sonnet};
        // Near misses of the snapshot form: seven digits, nine digits, a letter O among the
        // digits, no hyphen before them, and different case. None may be mapped to the built-in
        // entry, so ids and labels come back as they were.
        const Options oddSuffixes{option("claude-sonnet-5-2026011", "seven"),
                                  option("claude-sonnet-5-202601150", "nine"),
                                  option("claude-sonnet-5-2026O115", "letter"),
                                  option("claude-sonnet-520260115", "no hyphen"),
                                  option("Claude-Sonnet-5", "case")};
        QTest::newRow("other suffixes stay live entries")
                << LLMProviderKind::anthropicAPI << std::optional<Options>(oddSuffixes)
                << oddSuffixes;
        // The dated id turns into the built-in sonnet entry, so the later plain "claude-sonnet-5"
        // is a repeat and goes. The opus entry loses its live label to the built-in one, and the
        // second "x-model" goes although its label differs. Repeats are therefore judged after the
        // mapping and by id.
        QTest::newRow("repeats dropped, first position kept")
                << LLMProviderKind::anthropicAPI
                << std::optional<Options>({option("x-model", "X"),
                                           option("claude-sonnet-5-20260115"),
                                           option("claude-opus-5", "Opus live"),
                                           option("claude-sonnet-5"), option("x-model", "X again")})
                << Options{option("x-model", "X"), sonnet, anthropic.at(2)};
        // A live list with entries replaces the built-in one and is not merged with it.
        QTest::newRow("built-ins the live list omits are not added")
                << LLMProviderKind::groq << std::optional<Options>({option("llama-4")})
                << Options{option("llama-4")};
        QTest::newRow("ollama live list without repeats")
                << LLMProviderKind::ollama
                << std::optional<Options>(
                           {option("qwen3:8b"), option("llama3.2:3b"), option("qwen3:8b", "again")})
                << Options{option("qwen3:8b"), option("llama3.2:3b")};
    }

    void liveOptions()
    {
        QFETCH(LLMProviderKind, provider);
        QFETCH(std::optional<Options>, live);
        QFETCH(Options, expected);
        // The lists are compared entry by entry, so the order counts too.
        QCOMPARE(LLMModelCatalog::options(provider, live), expected);
    }

    void resolvedModel_data()
    {
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<LLMTask>("task");
        // Optional, because the table tells nothing stored apart from stored text that is empty or
        // blank.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("model");

        const QStringList groq = ids(LLMModelCatalog::builtInOptions(LLMProviderKind::groq));
        const auto text = [](const char *value) { return std::optional<QString>(value); };
        // The stored id is trimmed before it is looked up among the options.
        QTest::newRow("stored and offered, trimmed")
                << LLMProviderKind::groq << LLMTask::cleanup << text("  qwen/qwen3.8-27b\n") << groq
                << "qwen/qwen3.8-27b";
        QTest::newRow("gone: the task's default")
                << LLMProviderKind::groq << LLMTask::improve << text("llama-2") << groq
                << "openai/gpt-oss-120b";
        // The default of this task, "openai/gpt-oss-120b", is not offered here. The search then
        // follows the order of the built-in list: "qwen/qwen3.8-27b" comes earlier in the options,
        // yet "openai/gpt-oss-20b" wins.
        QTest::newRow("gone, no default: first built-in offered")
                << LLMProviderKind::groq << LLMTask::improve << text("llama-2")
                << QStringList{"x", "qwen/qwen3.8-27b", "openai/gpt-oss-20b"}
                << "openai/gpt-oss-20b";
        // Neither option is known to the catalogue, so the first one offered is the last resort.
        QTest::newRow("gone, no built-in: first option")
                << LLMProviderKind::groq << LLMTask::cleanup << text("llama-2")
                << QStringList{"x", "y"} << "x";
        QTest::newRow("empty stored text counts as gone")
                << LLMProviderKind::groq << LLMTask::cleanup << text("") << QStringList{"x", "y"}
                << "x";
        QTest::newRow("nothing stored: default")
                << LLMProviderKind::codexCLI << LLMTask::agent << std::optional<QString>()
                << ids(LLMModelCatalog::builtInOptions(LLMProviderKind::codexCLI)) << "gpt-5.6-sol";
        QTest::newRow("ollama without options or stored")
                << LLMProviderKind::ollama << LLMTask::agent << std::optional<QString>()
                << QStringList() << "llama3.2:3b";
        // With no options there is nothing to check the stored id against, so it is kept, only
        // trimmed, and not replaced by the default of the row above.
        QTest::newRow("ollama without options keeps any stored")
                << LLMProviderKind::ollama << LLMTask::agent << text(" qwen3:8b ") << QStringList()
                << "qwen3:8b";
        // Blank stored text, no options and no default leave nothing to choose. The result is then
        // an empty id, not an invented one.
        QTest::newRow("openai-compatible nothing stored is empty")
                << LLMProviderKind::openAICompatible << LLMTask::cleanup << text("   ")
                << QStringList() << "";
    }

    void resolvedModel()
    {
        QFETCH(LLMProviderKind, provider);
        QFETCH(LLMTask, task);
        QFETCH(std::optional<QString>, stored);
        QFETCH(QStringList, options);
        QFETCH(QString, model);
        Options offered;
        // Only ids are given in the table; option() fills in the label, which plays no part in the
        // expected id.
        for (const QString &id : options)
            offered.append(option(id));
        QCOMPARE(LLMModelCatalog::resolvedModelID(stored, offered, provider, task), model);
    }
};

QTEST_GUILESS_MAIN(TestLLMSelection)
#include "TestLLMSelection.moc"
