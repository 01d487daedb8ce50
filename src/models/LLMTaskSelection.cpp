/*
 * Derives two request parameters from a selection: the effort word to send and the time limit.
 * Both are computed anew on each call from the current fields, with the per-task and per-provider
 * values kept in the file-local helpers, so a change of provider can alter both results.
 */
#include "models/LLMTaskSelection.h"

namespace {

double baseSeconds(LLMTask task)
{
    switch (task) {
    case LLMTask::cleanup:
        return 12.0;
    case LLMTask::improve:
        return 45.0;
    case LLMTask::agent:
        return 60.0;
    }
    return 12.0;
}

double extraSeconds(LLMProviderKind provider)
{
    switch (provider) {
    case LLMProviderKind::groq:
    case LLMProviderKind::openAICompatible:
    case LLMProviderKind::anthropicAPI:
        return 0.0;
    case LLMProviderKind::claudeCLI:
    case LLMProviderKind::codexCLI:
        return 25.0;
    case LLMProviderKind::ollama:
        return 15.0;
    }
    return 0.0;
}

QString maximalWord(LLMProviderKind provider)
{
    switch (provider) {
    case LLMProviderKind::anthropicAPI:
    case LLMProviderKind::claudeCLI:
        return QStringLiteral("max");
    case LLMProviderKind::codexCLI:
        return QStringLiteral("xhigh");
    case LLMProviderKind::groq:
    case LLMProviderKind::openAICompatible:
    case LLMProviderKind::ollama:
        break;
    }
    return QStringLiteral("high");
}

} // namespace

std::optional<QString> LLMTaskSelection::reasoningEffort() const
{
    // Tested before the level, so whatever effort is set has no influence here, and Ollama gets
    // none even when supportsReasoning is true.
    if (!supportsReasoning || provider == LLMProviderKind::ollama)
        return std::nullopt;
    switch (effort) {
    case LLMEffortLevel::frugal:
        return QStringLiteral("low");
    case LLMEffortLevel::balanced:
        return QStringLiteral("medium");
    case LLMEffortLevel::thorough:
        return QStringLiteral("high");
    case LLMEffortLevel::maximal:
        // The only level whose word depends on the provider. For Groq it is "high", the same word
        // as for thorough.
        return maximalWord(provider);
    }
    return std::nullopt;
}

double LLMTaskSelection::timeoutSeconds() const
{
    // A cleanup through claudeCLI gets 12 + 25 = 37 seconds, an agent answer through Ollama 60 +
    // 15 = 75.
    return baseSeconds(task) + extraSeconds(provider);
}
