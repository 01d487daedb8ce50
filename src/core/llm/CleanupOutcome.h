#pragma once

#include <QString>

// What the clean-up step gives a dictation to deliver: the cleaned transcript, or the voice
// agent's answer to a wake-word request. Both are delivered the same way.
struct CleanupOutcome
{
    enum class Kind { cleaned, agentAnswer };

    Kind kind = Kind::cleaned;
    QString text;

    static CleanupOutcome cleaned(QString text) { return {Kind::cleaned, std::move(text)}; }
    static CleanupOutcome agentAnswer(QString text) { return {Kind::agentAnswer, std::move(text)}; }

    bool operator==(const CleanupOutcome &other) const = default;
};
