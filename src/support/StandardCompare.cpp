/*
 * Compares two names by cutting both into alternating runs of digits and other characters and
 * comparing them pair by pair. The first pair that differs decides. For "file10" and "file9" the
 * "file" runs are equal, then 10 beats 9, so the result is 1.
 */
#include "support/StandardCompare.h"

namespace {

// Index just past the run of digits or non-digits that starts at position.
qsizetype runEnd(const QString &text, qsizetype position)
{
    const bool digits = text.at(position).isDigit();
    while (position < text.size() && text.at(position).isDigit() == digits)
        ++position;
    return position;
}

int compareNumbers(QStringView left, QStringView right)
{
    // Leading zeros do not count, but one digit stays, so "000" becomes "0" and "007" equals "7".
    while (left.size() > 1 && left.front() == QLatin1Char('0'))
        left = left.mid(1);
    while (right.size() > 1 && right.front() == QLatin1Char('0'))
        right = right.mid(1);
    // Without leading zeros the longer number is the larger. No conversion to an integer takes
    // place, so long digit runs cannot overflow.
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    for (qsizetype index = 0; index < left.size(); ++index) {
        const int difference = left.at(index).digitValue() - right.at(index).digitValue();
        if (difference != 0)
            return difference < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace

namespace Text {

int standardCompare(const QString &left, const QString &right)
{
    qsizetype leftPosition = 0;
    qsizetype rightPosition = 0;
    while (leftPosition < left.size() && rightPosition < right.size()) {
        const qsizetype leftEnd = runEnd(left, leftPosition);
        const qsizetype rightEnd = runEnd(right, rightPosition);
        const QStringView leftRun = QStringView(left).mid(leftPosition, leftEnd - leftPosition);
        const QStringView rightRun =
                QStringView(right).mid(rightPosition, rightEnd - rightPosition);
        int order;
        // A digit run against a letter run is compared as text.
        if (leftRun.front().isDigit() && rightRun.front().isDigit())
            order = compareNumbers(leftRun, rightRun);
        else
            order = leftRun.compare(rightRun, Qt::CaseInsensitive);
        if (order != 0)
            return order < 0 ? -1 : 1;
        leftPosition = leftEnd;
        rightPosition = rightEnd;
    }
    // The text with runs left over sorts last: "a" comes before "a1".
    if (leftPosition < left.size())
        return 1;
    if (rightPosition < right.size())
        return -1;
    return 0;
}

} // namespace Text
