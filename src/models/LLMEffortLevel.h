#pragma once

#include "models/LLMTask.h"
#include "support/RawValue.h"

// How much reasoning effort a model should spend.
enum class LLMEffortLevel { frugal, balanced, thorough, maximal };

template<>
struct RawValues<LLMEffortLevel>
{
    static constexpr RawValueCase<LLMEffortLevel> cases[] = {
            {LLMEffortLevel::frugal, "frugal"},
            {LLMEffortLevel::balanced, "balanced"},
            {LLMEffortLevel::thorough, "thorough"},
            {LLMEffortLevel::maximal, "maximal"},
    };
};

// The level a task uses when no valid effort is stored: cleanup frugal, improve balanced, agent
// thorough.
constexpr LLMEffortLevel defaultEffort(LLMTask task)
{
    switch (task) {
    case LLMTask::cleanup:
        return LLMEffortLevel::frugal;
    case LLMTask::improve:
        return LLMEffortLevel::balanced;
    case LLMTask::agent:
        return LLMEffortLevel::thorough;
    }
    return LLMEffortLevel::frugal;
}
