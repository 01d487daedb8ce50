#pragma once

#include "models/LLMEffortLevel.h"
#include "models/LLMProviderKind.h"
#include "models/LLMTask.h"

#include <QString>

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

    bool operator==(const LLMTaskSelection &other) const = default;
};
