#pragma once

#include "support/Calendar.h"

#include <QString>

#include <optional>

// A region's week rules from ICU's calendar data: the first day of the week and the minimal
// days of a year's first week, for a locale name such as "de_DE" or "en_US".
class IcuWeekRules
{
public:
    IcuWeekRules() = delete;

    // None for the C locale and when ICU has no calendar for the name.
    static std::optional<Calendar::WeekRules> forLocale(const QString &localeName);
    // The rules of QLocale::system(), installed as those Calendar::current() uses.
    static void installForSystemLocale();
};
