/*
 * Trims, counts and cuts strings without changing the input; counting and cutting both walk
 * grapheme boundaries, so a cut never splits what a reader sees as one character.
 */
#include "support/Text.h"

#include <QTextBoundaryFinder>

namespace Text {

QString trimSpacesAndTabs(const QString &text)
{
    const auto isBlank = [](QChar character) {
        return character == QLatin1Char(' ') || character == QLatin1Char('\t');
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    // Stopping at begin covers an all-blank text: three spaces leave begin and end at 3, and the
    // result is empty.
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

qsizetype characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString leadingCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        // Boundaries are code unit offsets: for "e", a combining accent and "x", a count of 1
        // gives end = 2 and keeps the accent.
        end = next;
    }
    return text.left(end);
}

} // namespace Text
