#pragma once

#include "core/llm/LLMTargetContext.h"
#include "models/CleanupLevel.h"
#include "models/DictationStyle.h"

#include <QString>

#include <optional>

// The prompt that asks a language model to clean up one dictation: the instructions, the style
// and the clean-up level, a hint for the Claude Code prompt, the user's vocabulary, the clipboard
// and window context, and the transcript, each in its own tagged block. Every block is present,
// empty or not; only the runtime hint comes and goes.
class CleanupPrompt
{
public:
    CleanupPrompt() = delete;

    // Everything is trimmed of white space and line breaks here. A non-empty custom prompt stands
    // in for the default instructions, without tags, except for the humanized style, whose own
    // instructions always win.
    static QString build(const QString &transcript, DictationStyle style, CleanupLevel level,
                         LLMTargetContext target, const QString &customPrompt,
                         const std::optional<QString> &customVocabulary,
                         const std::optional<QString> &clipboardContext,
                         const std::optional<QString> &currentWindowContext);

    // The built-in texts. The two instruction texts begin with the line "<SYSTEM_INSTRUCTIONS>"
    // and end with the line "</SYSTEM_INSTRUCTIONS>"; the runtime hint carries its tags and the
    // line breaks around them.
    static QString defaultSystemInstructions();
    static QString humanizerInstructions();
    static QString styleInstructions(DictationStyle style);
    static QString cleanupInstructions(CleanupLevel level);
    static QString claudeCodeRuntimeHint();
};
