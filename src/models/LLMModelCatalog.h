#pragma once

#include "models/LLMModelOption.h"
#include "models/LLMProviderKind.h"
#include "models/LLMTask.h"

#include <QList>

#include <optional>

// The models each provider offers out of the box, the default model per task, and the model id a
// request finally uses.
//
// Interim: options() offers a live list as it stands; mapping dated snapshots onto the built-in
// entries and dropping repeated ids come with the language-model backends.
namespace LLMModelCatalog {

// The small, fast model for cleanup, the larger one for improve and agent; empty for an
// OpenAI-compatible server.
QString defaultModelID(LLMProviderKind provider, LLMTask task);

// The provider's built-in list (empty for the OpenAI-compatible and Ollama providers).
QList<LLMModelOption> builtInOptions(LLMProviderKind provider);

// Without a live list, or with an empty one, the built-in list; otherwise the live list.
QList<LLMModelOption> options(LLMProviderKind provider,
                              const std::optional<QList<LLMModelOption>> &live);

// The trimmed stored id when an option has it; else the task's default when an option has it;
// else the first built-in id among the options; else the first option. Without options, the
// trimmed stored id, or the default when that is empty.
QString resolvedModelID(const std::optional<QString> &stored, const QList<LLMModelOption> &options,
                        LLMProviderKind provider, LLMTask task);

} // namespace LLMModelCatalog
