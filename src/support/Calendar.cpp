/*
 * Turns moments into dates in one time zone and dates into the first day of their week.
 */
#include "support/Calendar.h"

#include <QLocale>

#include <algorithm>

Calendar::Calendar(QTimeZone timeZone, Qt::DayOfWeek firstDayOfWeek, int minimalDaysInFirstWeek)
    : m_timeZone(std::move(timeZone)), m_firstDayOfWeek(firstDayOfWeek),
      m_minimalDaysInFirstWeek(std::clamp(minimalDaysInFirstWeek, 1, 7))
{ }

Calendar Calendar::current()
{
    // The system locale, not the application language: the week follows the user's region.
    return Calendar(QTimeZone::systemTimeZone(), QLocale::system().firstDayOfWeek());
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
    // Adding 7 keeps the remainder from going negative: with weeks starting on Sunday (7), a
    // Wednesday (3) gives (3 - 7 + 7) % 7 = 3 days back.
    const int daysIntoWeek = (day.dayOfWeek() - int(m_firstDayOfWeek) + 7) % 7;
    return day.addDays(-daysIntoWeek);
}
