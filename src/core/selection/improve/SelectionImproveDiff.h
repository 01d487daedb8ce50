#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One word of a before-or-after text, marked as kept or changed.
struct SelectionDiffToken
{
    // Before side: changed = removed; after side: changed = inserted.
    enum class Kind { same, changed };

    Kind kind = Kind::same;
    QString word;

    static SelectionDiffToken same(const QString &word) { return {Kind::same, word}; }
    static SelectionDiffToken changed(const QString &word) { return {Kind::changed, word}; }

    bool operator==(const SelectionDiffToken &other) const = default;
};

// The word-level comparison the improve panel shows: words are split at Unicode white space
// (punctuation stays with its word) and compared exactly; the unchanged words of both sides form
// a longest common subsequence, found with Myers' O(ND) algorithm. Pure.
class SelectionImproveDiff
{
public:
    struct Result
    {
        QList<SelectionDiffToken> beforeTokens; // one per word of the before text, in order
        QList<SelectionDiffToken> afterTokens; // one per word of the after text, in order

        bool operator==(const Result &other) const = default;
    };

    SelectionImproveDiff() = delete;

    static Result compute(const QString &before, const QString &after);
    // The text's words: runs of white space (line breaks, tabs, no-break spaces) separate them.
    static QStringList words(const QString &text);
};
