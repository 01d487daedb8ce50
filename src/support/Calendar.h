#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

// The user's calendar as the statistics see it: the time zone that decides which day a moment
// falls on, the region's first day of the week and how many days of a year's first week must
// fall into that year. Days and weeks are calendar days and weeks, so a day across a
// daylight-saving change is 23 or 25 hours long.
class Calendar
{
public:
    // `minimalDaysInFirstWeek` is kept within 1…7.
    Calendar(QTimeZone timeZone, Qt::DayOfWeek firstDayOfWeek, int minimalDaysInFirstWeek = 1);

    // The system's time zone and the first weekday of the user's region, as of now.
    static Calendar current();

    QTimeZone timeZone() const { return m_timeZone; }
    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDayOfWeek; }
    int minimalDaysInFirstWeek() const { return m_minimalDaysInFirstWeek; }

    // The calendar day that contains the moment.
    QDate day(const QDateTime &moment) const;
    // The first moment of the day (midnight, or the first moment after a gap at midnight).
    QDateTime startOfDay(const QDate &day) const;
    // The first day of the week that contains `day`.
    QDate weekStart(const QDate &day) const;

private:
    QTimeZone m_timeZone;
    Qt::DayOfWeek m_firstDayOfWeek;
    int m_minimalDaysInFirstWeek;
};
