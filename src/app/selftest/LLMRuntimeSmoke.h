#pragma once

#include "core/llm/LLMBackendFactory.h"
#include "models/LLMTask.h"

#include <QString>
#include <QStringList>

#include <optional>

// The language-model self-test, in two modes.
//
// "--smoke-llm <text>" [--llm-provider P] [--llm-task T] [--llm-effort E] [--llm-model M] sends
// one prompt to one provider against a private settings suite, cleared first, after fetching the
// provider's live model list; VEXLO_LLM_BASE_URL, when set, is the base URL of every HTTP
// provider. It prints the selection, the answer and the seconds it took.
//
// "--smoke-llm-settings <text>" runs the user's own settings: for each task the selection, and
// the clean-up (or the voice agent's request) and the improve task through the post-processor as
// a dictation would, always ending with status 0.
//
// In both modes a non-empty VEXLO_GROQ_KEY, VEXLO_ANTHROPIC_KEY or VEXLO_OPENAI_KEY stands in for
// the key in the secret store.
class LLMRuntimeSmoke
{
public:
    LLMRuntimeSmoke() = delete;

    // Returns at once when neither mode applies and after starting the mode's task on the main
    // thread, which ends the process; ends the process itself only for a missing text.
    static void runIfRequested(const QStringList &arguments);

    // The key of a provider's secret store: the variable when it is set and not empty, else the
    // store's item.
    static LLMBackendFactory::KeyReader readSecret();

    // The task's fixed instruction followed directly by the text.
    static QString prompt(LLMTask task, const QString &text);
};
