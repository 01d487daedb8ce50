#pragma once

#include "support/RawValue.h"

#include <optional>

// The provider that carries a language-model request, in the order every provider list shows.
enum class LLMProviderKind { groq, openAICompatible, anthropicAPI, claudeCLI, codexCLI, ollama };

template<>
struct RawValues<LLMProviderKind>
{
    static constexpr RawValueCase<LLMProviderKind> cases[] = {
            {LLMProviderKind::groq, "groq"},
            {LLMProviderKind::openAICompatible, "openai-compatible"},
            {LLMProviderKind::anthropicAPI, "anthropic-api"},
            {LLMProviderKind::claudeCLI, "claude-cli"},
            {LLMProviderKind::codexCLI, "codex-cli"},
            {LLMProviderKind::ollama, "ollama"},
    };
};

// The name in the provider pickers and the prefix of provider failure texts.
QString displayName(LLMProviderKind provider);

// The program a command-line provider runs ("claude", "codex"); none for the others.
std::optional<QString> programName(LLMProviderKind provider);
