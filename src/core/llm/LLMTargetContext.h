#pragma once

// Where a cleaned-up dictation is going to be typed: anywhere, or the prompt of the Claude Code
// assistant running in the frontmost terminal, which gets a hint of its own in the prompt.
enum class LLMTargetContext { general, claudeCode };
