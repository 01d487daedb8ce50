#include "support/Calendar.h"

#include <QLocale>
#include <QMutex>

#include <algorithm>

namespace {

QMutex regionRulesMutex;
std::optional<Calendar::WeekRules> installedRegionRules;

} // namespace

Calendar::Calendar(QTimeZone timeZone, Qt::DayOfWeek firstDayOfWeek, int minimalDaysInFirstWeek)
    : m_timeZone(std::move(timeZone)), m_firstDayOfWeek(firstDayOfWeek),
      m_minimalDaysInFirstWeek(std::clamp(minimalDaysInFirstWeek, 1, 7))
{ }

Calendar::Calendar(QTimeZone timeZone, WeekRules rules)
    : Calendar(std::move(timeZone), rules.firstDayOfWeek, rules.minimalDaysInFirstWeek)
{ }

Calendar Calendar::current()
{
    return Calendar(QTimeZone::systemTimeZone(), regionWeekRules());
}

void Calendar::setRegionWeekRules(std::optional<WeekRules> rules)
{
    QMutexLocker locker(&regionRulesMutex);
    installedRegionRules = rules;
}

Calendar::WeekRules Calendar::regionWeekRules()
{
    {
        QMutexLocker locker(&regionRulesMutex);
        if (installedRegionRules)
            return *installedRegionRules;
    }
    // The system locale, not the application language: the week follows the user's region.
    return WeekRules{QLocale::system().firstDayOfWeek(), 1};
}

QDate Calendar::day(const QDateTime &moment) const
{
    return moment.toTimeZone(m_timeZone).date();
}

QDateTime Calendar::startOfDay(const QDate &day) const
{
    return day.startOfDay(m_timeZone);
}

QDate Calendar::weekStart(const QDate &day) const
{
    const int daysIntoWeek = (day.dayOfWeek() - int(m_firstDayOfWeek) + 7) % 7;
    return day.addDays(-daysIntoWeek);
}

QDate Calendar::firstWeekStart(int year) const
{
    const QDate newYear(year, 1, 1);
    const QDate start = weekStart(newYear);
    const qint64 daysInYear = 7 - start.daysTo(newYear);
    return daysInYear >= m_minimalDaysInFirstWeek ? start : start.addDays(7);
}

int Calendar::weekOfYear(const QDate &day) const
{
    if (!day.isValid())
        return 0;
    const int year = day.year();
    if (day >= firstWeekStart(year + 1))
        return 1;
    QDate start = firstWeekStart(year);
    if (day < start)
        start = firstWeekStart(year - 1);
    return int(start.daysTo(day) / 7) + 1;
}
