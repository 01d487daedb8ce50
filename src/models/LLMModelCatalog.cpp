/*
 * Decides which models a provider offers and which one a request uses. options() merges a live
 * list with the built-in table, using matchesBuiltIn() to recognise dated ids, and
 * resolvedModelID() then picks from the result. Everything is computed from the arguments and
 * fixed tables, with no shared state.
 */
#include "models/LLMModelCatalog.h"

#include <QSet>
#include <QStringView>

#include <algorithm>

namespace LLMModelCatalog {

QString defaultModelID(LLMProviderKind provider, LLMTask task)
{
    // Cleanup gets the smaller model of each pair; the other tasks share the larger one. Ollama
    // has a single default for all tasks.
    const bool small = task == LLMTask::cleanup;
    switch (provider) {
    case LLMProviderKind::groq:
        return small ? QStringLiteral("openai/gpt-oss-20b") : QStringLiteral("openai/gpt-oss-120b");
    case LLMProviderKind::openAICompatible:
        // There is no default here, so a selection without a stored id ends up with an empty model
        // id.
        return QString();
    case LLMProviderKind::anthropicAPI:
        return small ? QStringLiteral("claude-haiku-4-5") : QStringLiteral("claude-sonnet-5");
    case LLMProviderKind::claudeCLI:
        return small ? QStringLiteral("haiku") : QStringLiteral("sonnet");
    case LLMProviderKind::codexCLI:
        return small ? QStringLiteral("gpt-5.6-luna") : QStringLiteral("gpt-5.6-sol");
    case LLMProviderKind::ollama:
        return QStringLiteral("llama3.2:3b");
    }
    return QString();
}

QList<LLMModelOption> builtInOptions(LLMProviderKind provider)
{
    // The order matters: without a live list it is the order offered, and resolvedModelID() tries
    // the entries in it as a fallback. The last value of each entry is its reasoning flag.
    switch (provider) {
    case LLMProviderKind::groq:
        return {{QStringLiteral("openai/gpt-oss-20b"), QStringLiteral("GPT-OSS 20B (schnell)"),
                 true},
                {QStringLiteral("openai/gpt-oss-120b"), QStringLiteral("GPT-OSS 120B"), true},
                {QStringLiteral("qwen/qwen3.8-27b"), QStringLiteral("Qwen 3.8 27B"), false}};
    case LLMProviderKind::anthropicAPI:
        return {{QStringLiteral("claude-haiku-4-5"), QStringLiteral("Haiku 4.5 (schnell)"), false},
                {QStringLiteral("claude-sonnet-5"), QStringLiteral("Sonnet 5"), true},
                {QStringLiteral("claude-opus-5"), QStringLiteral("Opus 5"), true},
                {QStringLiteral("claude-fable-5"), QStringLiteral("Fable 5"), true}};
    case LLMProviderKind::claudeCLI:
        return {{QStringLiteral("haiku"), QStringLiteral("Haiku (schnell)"), true},
                {QStringLiteral("sonnet"), QStringLiteral("Sonnet"), true},
                {QStringLiteral("opus"), QStringLiteral("Opus"), true},
                {QStringLiteral("fable"), QStringLiteral("Fable"), true}};
    case LLMProviderKind::codexCLI:
        return {{QStringLiteral("gpt-5.6-luna"), QStringLiteral("GPT-5.6 Luna"), true},
                {QStringLiteral("gpt-6-luna"), QStringLiteral("GPT-6 Luna"), true},
                {QStringLiteral("gpt-5.6-sol"), QStringLiteral("GPT-5.6 Sol"), true}};
    case LLMProviderKind::openAICompatible:
    case LLMProviderKind::ollama:
        return {};
    }
    return {};
}

bool matchesBuiltIn(const QString &id, const QString &builtInID)
{
    if (id == builtInID)
        return true;
    // The size test must come before at(), which needs an index inside the text. The hyphen keeps
    // a longer name apart: "gpt-5.6-solar" starts with "gpt-5.6-sol" but goes on with "a".
    if (!id.startsWith(builtInID) || id.size() <= builtInID.size()
        || id.at(builtInID.size()) != QLatin1Char('-'))
        return false;
    // Counted in code points, so a numeral outside the basic plane is one character, and any
    // numeral counts, not only 0 to 9.
    const QList<uint> date = QStringView(id).mid(builtInID.size() + 1).toUcs4();
    // "gpt-5.6-sol-12345678" leaves eight numerals and matches, while "gpt-5.6-sol-1234567" leaves
    // seven and does not. Whether they form a real date is not tested.
    return date.size() == 8 && std::all_of(date.begin(), date.end(), [](uint point) {
               return QChar::isNumber(point);
           });
}

QList<LLMModelOption> options(LLMProviderKind provider,
                              const std::optional<QList<LLMModelOption>> &live)
{
    const QList<LLMModelOption> builtIn = builtInOptions(provider);
    if (!live || live->isEmpty())
        return builtIn;
    QList<LLMModelOption> result;
    QSet<QString> seen;
    for (const LLMModelOption &entry : *live) {
        const auto match = std::find_if(builtIn.begin(), builtIn.end(),
                                        [&entry](const LLMModelOption &candidate) {
                                            return matchesBuiltIn(entry.id, candidate.id);
                                        });
        // A recognised entry is replaced as a whole, so id, label and reasoning flag come from the
        // table; an unknown model keeps its live data.
        const LLMModelOption &mapped = match != builtIn.end() ? *match : entry;
        // Tested on the mapped id, because "claude-opus-5" and "claude-opus-5-12345678" both
        // become "claude-opus-5" and should appear once, at the place of the first.
        if (seen.contains(mapped.id))
            continue;
        seen.insert(mapped.id);
        result.append(mapped);
    }
    return result;
}

QString resolvedModelID(const std::optional<QString> &stored, const QList<LLMModelOption> &options,
                        LLMProviderKind provider, LLMTask task)
{
    const QString candidate = stored.value_or(QString()).trimmed();
    const QString fallback = defaultModelID(provider, task);
    // Without a list nothing can be checked, so a non-empty stored id is taken on trust.
    if (options.isEmpty())
        return candidate.isEmpty() ? fallback : candidate;
    const auto offered = [&options](const QString &id) {
        return std::any_of(options.begin(), options.end(),
                           [&id](const LLMModelOption &option) { return option.id == id; });
    };
    // Ids are compared exactly here: a stored "claude-opus-5-12345678" does not match an offered
    // "claude-opus-5" and moves on to the task's default.
    if (offered(candidate))
        return candidate;
    if (offered(fallback))
        return fallback;
    // If a live list offers only "claude-fable-5" and "claude-opus-5" and neither the stored id
    // nor the default is in it, table order picks "claude-opus-5".
    for (const LLMModelOption &builtIn : builtInOptions(provider)) {
        if (offered(builtIn.id))
            return builtIn.id;
    }
    // The early return above guarantees that the list has a first entry.
    return options.first().id;
}

} // namespace LLMModelCatalog
