#include "platform/icu/IcuWeekRules.h"

#include <QLocale>

#include <unicode/ucal.h>

#include <memory>

std::optional<Calendar::WeekRules> IcuWeekRules::forLocale(const QString &localeName)
{
    // The C locale names no region; ICU would answer with its root rules.
    if (localeName.isEmpty() || localeName == u"C" || localeName == u"POSIX")
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The rules do not depend on the zone; naming one spares ICU a look at the system's.
    static const UChar utc[] = {u'U', u'T', u'C', 0};
    const std::unique_ptr<UCalendar, decltype(&ucal_close)> calendar(
            ucal_open(utc, -1, localeName.toLatin1().constData(), UCAL_GREGORIAN, &status),
            &ucal_close);
    if (U_FAILURE(status) || !calendar)
        return std::nullopt;
    const int32_t firstDay = ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK);
    const int32_t minimalDays = ucal_getAttribute(calendar.get(), UCAL_MINIMAL_DAYS_IN_FIRST_WEEK);
    if (firstDay < UCAL_SUNDAY || firstDay > UCAL_SATURDAY || minimalDays < 1 || minimalDays > 7)
        return std::nullopt;
    // ICU counts from Sunday (1), Qt from Monday (1).
    const auto qtDay = Qt::DayOfWeek(firstDay == UCAL_SUNDAY ? Qt::Sunday : firstDay - 1);
    return Calendar::WeekRules{qtDay, int(minimalDays)};
}

void IcuWeekRules::installForSystemLocale()
{
    Calendar::setRegionWeekRules(forLocale(QLocale::system().name()));
}
