#pragma once

#include <QDateTime>
#include <QString>

// Relative phrases for a moment ("vor 5 Min.", "in 2 days") from ICU's relative date-time
// formatter: short units, always numeric, in the largest calendar unit whose difference is not
// zero (years, months, weeks, days, hours, minutes, seconds), counted in the system's time zone.
class IcuRelativeDates
{
public:
    IcuRelativeDates() = delete;

    static QString phrase(const QDateTime &moment, const QDateTime &now, const QString &localeCode);
};
