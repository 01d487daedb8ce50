#pragma once

#include "models/LLMEffortLevel.h"
#include "models/LLMProviderKind.h"
#include "models/LLMTask.h"

#include <QString>

#include <optional>

// What one language-model request runs with, built anew for every request.
struct LLMTaskSelection
{
    LLMProviderKind provider = LLMProviderKind::groq;
    LLMTask task = LLMTask::cleanup;
    // May be empty (an OpenAI-compatible server with no model chosen).
    QString model;
    // Always set; whether it is sent depends on supportsReasoning.
    LLMEffortLevel effort = LLMEffortLevel::frugal;
    // True only when the model is one of the provider's options and that option supports reasoning.
    bool supportsReasoning = false;

    // The effort word the provider understands: none without reasoning support and always none
    // for Ollama; otherwise low, medium, high, and for the maximal level "high" (Groq,
    // OpenAI-compatible), "max" (Anthropic, claude) or "xhigh" (codex).
    std::optional<QString> reasoningEffort() const;

    // Seconds the request may take: the task's base (cleanup 12, improve 45, agent 60) plus the
    // provider's extra (the command-line programs 25, Ollama 15, the others nothing).
    double timeoutSeconds() const;

    bool operator==(const LLMTaskSelection &other) const = default;
};
