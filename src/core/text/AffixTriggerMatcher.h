#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Decides whether a transcript begins with one of a few spoken phrases (wake words, translate
// triggers), which one, and what the user said after it. Only the very beginning counts; the
// longest phrase is tried first, letter case is ignored, accents are not. Safe on any thread.
class AffixTriggerMatcher
{
public:
    struct Match
    {
        QString trigger; // the candidate as listed, trimmed
        QString remainder; // the text after it, without the blanks and punctuation between; may be empty
        bool operator==(const Match &other) const = default;
    };

    AffixTriggerMatcher() = delete;

    static std::optional<Match> match(const QString &text, const QStringList &candidates);

    // "," "." ":" ";" "!" "?": what may separate a trigger from what follows.
    static bool isBoundaryPunctuation(char32_t character);
};
