#pragma once

#include "models/LLMProviderKind.h"
#include "models/LLMTask.h"

#include <QSet>
#include <QString>

#include <optional>

// Names of the per-provider settings keys, and the normalising of a few stored values.
namespace AppSettings {

QString llmModel(LLMProviderKind provider, LLMTask task); // "llm_model_" + provider + "_" + task
QString llmEffort(LLMProviderKind provider, LLMTask task); // "llm_effort_" + provider + "_" + task
QString llmBaseURL(LLMProviderKind provider); // "llm_base_url_" + provider
QString llmLiveModels(LLMProviderKind provider); // "llm_live_models_" + provider
QString llmProvider(LLMTask task); // "llm_provider_" + task

// The model ids Groq is known to serve.
QSet<QString> supportedGroqModels();
// The trimmed id when Groq serves it, else "openai/gpt-oss-20b".
QString normalizedGroqModel(const std::optional<QString> &id);

// Whitespace runs collapsed to one blank, cut to 80 characters; "User" when nothing is left.
QString normalizedProfileDisplayName(const std::optional<QString> &name);
// The first letters of the first two words, upper-cased ("U" for no name).
QString profileInitials(const std::optional<QString> &name);

} // namespace AppSettings
