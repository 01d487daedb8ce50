#pragma once

#include "support/RawValue.h"

// What a language-model request serves: clean-up of a dictation, improving (command mode,
// selected text, translation) or the voice agent's answer.
enum class LLMTask { cleanup, improve, agent };

template<>
struct RawValues<LLMTask>
{
    static constexpr RawValueCase<LLMTask> cases[] = {
            {LLMTask::cleanup, "cleanup"},
            {LLMTask::improve, "improve"},
            {LLMTask::agent, "agent"},
    };
};
