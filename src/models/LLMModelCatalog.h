#pragma once

#include "models/LLMModelOption.h"
#include "models/LLMProviderKind.h"
#include "models/LLMTask.h"

#include <QList>

#include <optional>

// The models each provider offers out of the box, the default model per task, and the model id a
// request finally uses.
namespace LLMModelCatalog {

// The small, fast model for cleanup, the larger one for improve and agent; empty for an
// OpenAI-compatible server.
QString defaultModelID(LLMProviderKind provider, LLMTask task);

// The provider's built-in list (empty for the OpenAI-compatible and Ollama providers).
QList<LLMModelOption> builtInOptions(LLMProviderKind provider);

// Without a live list, or with an empty one, the built-in list. Otherwise the live list, in its
// order, where an entry whose id is a built-in id, or a built-in id followed by "-" and a date of
// exactly eight numeric characters, becomes that built-in entry whole; repeated ids are dropped
// (the first one stays). Built-in entries the live list does not name are not added.
QList<LLMModelOption> options(LLMProviderKind provider,
                              const std::optional<QList<LLMModelOption>> &live);

// The trimmed stored id when an option has it; else the task's default when an option has it;
// else the first built-in id among the options; else the first option. Without options, the
// trimmed stored id, or the default when that is empty.
// Whether `id` is `builtInID` or a dated snapshot of it (`builtInID` + "-" + eight numerals).
bool matchesBuiltIn(const QString &id, const QString &builtInID);

QString resolvedModelID(const std::optional<QString> &stored, const QList<LLMModelOption> &options,
                        LLMProviderKind provider, LLMTask task);

} // namespace LLMModelCatalog
