#pragma once

#include <QString>

namespace Text {

// The order a file manager shows names in: letters without regard to case, runs of digits by
// their numeric value ("1.10.0" after "1.9.2"). Negative, zero or positive as for strcmp. Does not
// depend on the process locale (collators in the C locale ignore digit runs).
int standardCompare(const QString &left, const QString &right);

} // namespace Text
