/*
 * Maps a provider to its display text and, for the two command-line ones, to the name of the
 * program to run; both are plain switches without shared state.
 */
#include "models/LLMProviderKind.h"

QString displayName(LLMProviderKind provider)
{
    switch (provider) {
    case LLMProviderKind::groq:
        return QStringLiteral("Groq");
    case LLMProviderKind::openAICompatible:
        return QStringLiteral("OpenAI-kompatibel");
    case LLMProviderKind::anthropicAPI:
        return QStringLiteral("Claude API (Anthropic-Key)");
    case LLMProviderKind::claudeCLI:
        return QStringLiteral("Claude CLI (Abo-Login)");
    case LLMProviderKind::codexCLI:
        return QStringLiteral("Codex CLI (Abo-Login)");
    case LLMProviderKind::ollama:
        return QStringLiteral("Ollama (lokal)");
    }
    // Reached only by a value outside the enum. The switch has no default label, so the compiler
    // can warn when a new provider is not handled above.
    return QString();
}

std::optional<QString> programName(LLMProviderKind provider)
{
    switch (provider) {
    case LLMProviderKind::claudeCLI:
        return QStringLiteral("claude");
    case LLMProviderKind::codexCLI:
        return QStringLiteral("codex");
    case LLMProviderKind::groq:
    case LLMProviderKind::openAICompatible:
    case LLMProviderKind::anthropicAPI:
    case LLMProviderKind::ollama:
        break;
    }
    return std::nullopt;
}
