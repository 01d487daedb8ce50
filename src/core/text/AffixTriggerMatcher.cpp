/*
 * Finds the longest listed phrase that opens a text and returns it with the rest of the text.
 * match() trims and sorts the phrases, prefixEnd() locates where a phrase ends in the text, and
 * the separator test then rejects hits inside a longer word.
 */
#include "core/text/AffixTriggerMatcher.h"

#include "support/Text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

char32_t codePointAt(const QString &text, qsizetype position)
{
    // A character beyond U+FFFF takes two UTF-16 units, which are joined here; an unpaired
    // surrogate is returned as it is.
    const QChar first = text.at(position);
    if (first.isHighSurrogate() && position + 1 < text.size()
        && text.at(position + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(position + 1));
    return first.unicode();
}

bool isSeparator(char32_t character)
{
    return QChar::isSpace(character) || AffixTriggerMatcher::isBoundaryPunctuation(character);
}

// Where the candidate ends in the text, when the text begins with it: compared without case and
// in composed form, so "é" matches "e" + combining acute, and only at a character boundary.
std::optional<qsizetype> prefixEnd(const QString &text, const QString &candidate)
{
    const QString wanted = candidate.normalized(QString::NormalizationForm_C);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype boundary;
    // The prefix grows by one visible character at a time until its composed form is as long as
    // the phrase. For "e" + combining acute against "é", the first boundary is 2 and the composed
    // length 1, so 2 is returned: an offset into the text as given, not into its composed form.
    while ((boundary = finder.toNextBoundary()) > 0) {
        const QString prefix = text.left(boundary).normalized(QString::NormalizationForm_C);
        if (prefix.size() < wanted.size())
            continue;
        if (prefix.size() == wanted.size() && prefix.compare(wanted, Qt::CaseInsensitive) == 0)
            return boundary;
        break;
    }
    return std::nullopt;
}

} // namespace

bool AffixTriggerMatcher::isBoundaryPunctuation(char32_t character)
{
    switch (character) {
    case U',':
    case U'.':
    case U':':
    case U';':
    case U'!':
    case U'?':
        return true;
    default:
        return false;
    }
}

std::optional<AffixTriggerMatcher::Match> AffixTriggerMatcher::match(const QString &text,
                                                                     const QStringList &candidates)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    struct Candidate
    {
        QString text;
        qsizetype length;
    };
    std::vector<Candidate> prepared;
    for (const QString &candidate : candidates) {
        const QString phrase = candidate.trimmed();
        if (!phrase.isEmpty())
            prepared.push_back({phrase, Text::characterCount(phrase)});
    }
    // Longest first, so that a phrase wins over a shorter one it begins with. Phrases of equal
    // length keep their listed order.
    std::stable_sort(prepared.begin(), prepared.end(),
                     [](const Candidate &left, const Candidate &right) {
                         return left.length > right.length;
                     });

    for (const Candidate &candidate : prepared) {
        const std::optional<qsizetype> end = prefixEnd(trimmed, candidate.text);
        if (!end)
            continue;
        if (*end < trimmed.size() && !isSeparator(codePointAt(trimmed, *end)))
            continue; // only the beginning of a longer word
        qsizetype start = *end;
        // For "Computer, open mail" and the phrase "computer", the end is 8 and start moves past
        // the comma and blank to 10, leaving "open mail". A text that is only the phrase leaves an
        // empty remainder.
        while (start < trimmed.size() && isSeparator(trimmed.at(start).unicode()))
            ++start;
        return Match{candidate.text, trimmed.mid(start)};
    }
    return std::nullopt;
}
