/*
 * Expresses the distance between two moments as one amount and one unit, which ICU then puts into
 * words. phrase brings both times to local time, passes the earlier one first to largestUnit and
 * restores the direction as the sign of the amount. If ICU fails, the phrase is empty.
 */
#include "platform/icu/IcuRelativeDates.h"

#include <unicode/ureldatefmt.h>

#include <memory>

namespace {

struct Difference
{
    double amount;
    URelativeDateTimeUnit unit;
};

// The first non-zero calendar component from `from` to `to` (to ≥ from), as a calendar counts
// it: whole years, then whole months, then weeks and days, then the time.
Difference largestUnit(const QDateTime &from, const QDateTime &to)
{
    int years = to.date().year() - from.date().year();
    if (years > 0 && from.addYears(years) > to)
        --years;
    if (years > 0)
        return {double(years), UDAT_REL_UNIT_YEAR};

    // The bare difference also counts a month that has only begun, so one is taken off if adding
    // it passes the end. From 15 November 2023 to 10 January 2024 it is 12 + 1 - 11 = 2, but two
    // months on is 15 January, which leaves 1.
    int months =
            (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    if (months > 0 && from.addMonths(months) > to)
        --months;
    if (months > 0)
        return {double(months), UDAT_REL_UNIT_MONTH};

    // daysTo compares dates and ignores the time. From 23:00 to 01:00 the next day it gives 1, a
    // full day would pass the end, so 0 days remain and the 7200 seconds below become 2 hours.
    qint64 days = from.daysTo(to);
    if (days > 0 && from.addDays(days) > to)
        --days;
    if (days >= 7)
        return {double(days / 7), UDAT_REL_UNIT_WEEK};
    if (days > 0)
        return {double(days), UDAT_REL_UNIT_DAY};

    const qint64 seconds = from.addDays(days).secsTo(to);
    if (seconds >= 3600)
        return {double(seconds / 3600), UDAT_REL_UNIT_HOUR};
    if (seconds >= 60)
        return {double(seconds / 60), UDAT_REL_UNIT_MINUTE};
    return {double(seconds), UDAT_REL_UNIT_SECOND};
}

struct FormatterCloser
{
    void operator()(URelativeDateTimeFormatter *formatter) const { ureldatefmt_close(formatter); }
};

} // namespace

QString IcuRelativeDates::phrase(const QDateTime &moment, const QDateTime &now,
                                 const QString &localeCode)
{
    const QDateTime localMoment = moment.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    // largestUnit needs its arguments in time order, so they are swapped for a future moment.
    // Equal moments count as past.
    const bool past = localMoment <= localNow;
    const Difference difference =
            past ? largestUnit(localMoment, localNow) : largestUnit(localNow, localMoment);

    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<URelativeDateTimeFormatter, FormatterCloser> formatter(
            ureldatefmt_open(localeCode.toLatin1().constData(), nullptr, UDAT_STYLE_SHORT,
                             UDISPCTX_CAPITALIZATION_NONE, &status));
    if (U_FAILURE(status))
        return QString();
    UChar buffer[128];
    const int32_t length = ureldatefmt_formatNumeric(
            formatter.get(), past ? -difference.amount : difference.amount, difference.unit, buffer,
            int32_t(std::size(buffer)), &status);
    // A phrase too long for the buffer also arrives here as a failure status.
    if (U_FAILURE(status) || length <= 0)
        return QString();
    return QString::fromUtf16(buffer, length);
}
