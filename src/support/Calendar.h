#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The user's calendar as the statistics see it: the time zone that decides which day a moment
// falls on, the region's first day of the week and how many days of a year's first week must
// fall into that year. Days and weeks are calendar days and weeks, so a day across a
// daylight-saving change is 23 or 25 hours long.
class Calendar
{
public:
    // How a region cuts weeks: Monday and 4 days make ISO week numbers, Sunday and 1 the
    // North American ones.
    struct WeekRules
    {
        Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
        int minimalDaysInFirstWeek = 1;

        friend bool operator==(const WeekRules &, const WeekRules &) = default;
    };

    // `minimalDaysInFirstWeek` is kept within 1…7.
    Calendar(QTimeZone timeZone, Qt::DayOfWeek firstDayOfWeek, int minimalDaysInFirstWeek = 1);
    Calendar(QTimeZone timeZone, WeekRules rules);

    // The system's time zone and the week rules of the user's region, as of now.
    static Calendar current();
    // The region's week rules that current() uses, as the platform reads them at start; none
    // goes back to the first weekday Qt knows for the system locale and 1 day.
    static void setRegionWeekRules(std::optional<WeekRules> rules);
    static WeekRules regionWeekRules();

    QTimeZone timeZone() const { return m_timeZone; }
    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDayOfWeek; }
    int minimalDaysInFirstWeek() const { return m_minimalDaysInFirstWeek; }

    // The calendar day that contains the moment.
    QDate day(const QDateTime &moment) const;
    // The first moment of the day (midnight, or the first moment after a gap at midnight).
    QDateTime startOfDay(const QDate &day) const;
    // The first day of the week that contains `day`.
    QDate weekStart(const QDate &day) const;
    // The number of the week that contains `day` (1…53): week 1 is the first week with at
    // least the minimal days in its year, so the days before it end the previous year's last
    // week and the last days of December can be week 1. 0 for an invalid date.
    int weekOfYear(const QDate &day) const;

private:
    // The first day of week 1 of that year.
    QDate firstWeekStart(int year) const;

    QTimeZone m_timeZone;
    Qt::DayOfWeek m_firstDayOfWeek;
    int m_minimalDaysInFirstWeek;
};
