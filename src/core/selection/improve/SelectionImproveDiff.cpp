#include "core/selection/improve/SelectionImproveDiff.h"

#include <vector>

namespace {

// Marks the words of `a` and `b` that a shortest edit script keeps. Myers' greedy algorithm: for
// each number of edits d, the furthest reach on every diagonal k = x - y; the reaches of each
// round are kept to walk the script back from its end.
void markKeptWords(const QStringList &a, const QStringList &b, std::vector<bool> &keptA,
                   std::vector<bool> &keptB)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const qsizetype max = n + m;
    const qsizetype offset = max + 1;
    std::vector<qsizetype> reach(std::size_t(2 * max + 3), 0);
    std::vector<std::vector<qsizetype>> rounds;
    const auto at = [offset](std::vector<qsizetype> &v, qsizetype k) -> qsizetype & {
        return v[std::size_t(offset + k)];
    };
    // Whether the path onto diagonal k in round d comes down (an insertion) from k + 1.
    const auto comesDown = [&at](std::vector<qsizetype> &v, qsizetype d, qsizetype k) {
        return k == -d || (k != d && at(v, k - 1) < at(v, k + 1));
    };

    qsizetype edits = 0;
    for (qsizetype d = 0; d <= max; ++d) {
        rounds.push_back(reach);
        bool done = false;
        for (qsizetype k = -d; k <= d && !done; k += 2) {
            qsizetype x = comesDown(reach, d, k) ? at(reach, k + 1) : at(reach, k - 1) + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a.at(x) == b.at(y)) {
                ++x;
                ++y;
            }
            at(reach, k) = x;
            done = x >= n && y >= m;
        }
        if (done) {
            edits = d;
            break;
        }
    }

    qsizetype x = n;
    qsizetype y = m;
    for (qsizetype d = edits; d > 0; --d) {
        std::vector<qsizetype> &previous = rounds[std::size_t(d)];
        const qsizetype k = x - y;
        const qsizetype previousK = comesDown(previous, d, k) ? k + 1 : k - 1;
        const qsizetype previousX = at(previous, previousK);
        const qsizetype previousY = previousX - previousK;
        // The snake after the edit: words both sides keep.
        while (x > previousX && y > previousY) {
            keptA[std::size_t(--x)] = true;
            keptB[std::size_t(--y)] = true;
        }
        x = previousX;
        y = previousY;
    }
    while (x > 0 && y > 0) {
        keptA[std::size_t(--x)] = true;
        keptB[std::size_t(--y)] = true;
    }
}

QList<SelectionDiffToken> tokens(const QStringList &words, const std::vector<bool> &kept)
{
    QList<SelectionDiffToken> result;
    result.reserve(words.size());
    for (qsizetype index = 0; index < words.size(); ++index) {
        const QString &word = words.at(index);
        result.append(kept[std::size_t(index)] ? SelectionDiffToken::same(word)
                                               : SelectionDiffToken::changed(word));
    }
    return result;
}

} // namespace

SelectionImproveDiff::Result SelectionImproveDiff::compute(const QString &before,
                                                           const QString &after)
{
    const QStringList beforeWords = words(before);
    const QStringList afterWords = words(after);
    std::vector<bool> keptBefore(std::size_t(beforeWords.size()), false);
    std::vector<bool> keptAfter(std::size_t(afterWords.size()), false);
    markKeptWords(beforeWords, afterWords, keptBefore, keptAfter);
    return {tokens(beforeWords, keptBefore), tokens(afterWords, keptAfter)};
}

QStringList SelectionImproveDiff::words(const QString &text)
{
    // QChar::isSpace is Unicode's White_Space: the space separators, line and paragraph breaks,
    // tabs and the other ASCII controls of that set, and U+0085.
    QStringList result;
    qsizetype start = -1;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        const bool separator = index == text.size() || text.at(index).isSpace();
        if (separator && start >= 0) {
            result.append(text.mid(start, index - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = index;
        }
    }
    return result;
}
