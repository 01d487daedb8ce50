#pragma once

#include <QString>
#include <QtGlobal>

// The numbers of the home and milestone pages: German separators in every application
// language ("." between thousands, "," before the decimal) and fixed unit letters.
class HomeFormat
{
public:
    HomeFormat() = delete;

    // 1234567 → "1.234.567", -1234 → "-1.234".
    static QString grouped(qint64 value);
    // Below 1000 (negatives too) the plain digits; then thousands "k" or millions "M", with
    // one decimal exactly when the value is not a whole number of the unit, rounded half to
    // even on the exact value: 1000 → "1k", 1250 → "1,2k", 999999 → "1000,0k", 2500000 → "2,5M".
    static QString compact(qint64 value);
    // "42s", "1m 0s", "25h 0m"; a negative duration is 0s.
    static QString duration(qint64 milliseconds);
};
