#include "models/LLMModelCatalog.h"

#include <algorithm>

namespace LLMModelCatalog {

QString defaultModelID(LLMProviderKind provider, LLMTask task)
{
    const bool small = task == LLMTask::cleanup;
    switch (provider) {
    case LLMProviderKind::groq:
        return small ? QStringLiteral("openai/gpt-oss-20b") : QStringLiteral("openai/gpt-oss-120b");
    case LLMProviderKind::openAICompatible:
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

QList<LLMModelOption> options(LLMProviderKind provider,
                              const std::optional<QList<LLMModelOption>> &live)
{
    if (!live || live->isEmpty())
        return builtInOptions(provider);
    return *live;
}

QString resolvedModelID(const std::optional<QString> &stored, const QList<LLMModelOption> &options,
                        LLMProviderKind provider, LLMTask task)
{
    const QString candidate = stored.value_or(QString()).trimmed();
    const QString fallback = defaultModelID(provider, task);
    if (options.isEmpty())
        return candidate.isEmpty() ? fallback : candidate;
    const auto offered = [&options](const QString &id) {
        return std::any_of(options.begin(), options.end(),
                           [&id](const LLMModelOption &option) { return option.id == id; });
    };
    if (offered(candidate))
        return candidate;
    if (offered(fallback))
        return fallback;
    for (const LLMModelOption &builtIn : builtInOptions(provider)) {
        if (offered(builtIn.id))
            return builtIn.id;
    }
    return options.first().id;
}

} // namespace LLMModelCatalog
