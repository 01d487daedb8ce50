#include "ui/dashboard/home/HomeFormat.h"

#include <algorithm>

namespace {

// The magnitude without the sign, so the most negative value has one too.
quint64 magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

} // namespace

QString HomeFormat::grouped(qint64 value)
{
    const QString digits = QString::number(magnitude(value));
    QString result;
    result.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        result.append(QLatin1Char('-'));
    for (qsizetype index = 0; index < digits.size(); ++index) {
        if (index > 0 && (digits.size() - index) % 3 == 0)
            result.append(QLatin1Char('.'));
        result.append(digits.at(index));
    }
    return result;
}

QString HomeFormat::compact(qint64 value)
{
    if (value < 1000)
        return QString::number(value);
    const bool millions = value >= 1000000;
    const qint64 unit = millions ? 1000000 : 1000;
    const QLatin1Char suffix(millions ? 'M' : 'k');
    if (value % unit == 0)
        return QString::number(value / unit) + suffix;
    // Tenths of the unit, rounded half to even on the exact remainder: a double would round
    // its binary neighbour instead (2450 / 1000 is a little above 2.45).
    const qint64 tenth = unit / 10;
    qint64 tenths = value / tenth;
    const qint64 rest = value % tenth;
    const qint64 half = tenth / 2;
    if (rest > half || (rest == half && tenths % 2 == 1))
        ++tenths;
    return QString::number(tenths / 10) + QLatin1Char(',') + QString::number(tenths % 10) + suffix;
}

QString HomeFormat::duration(qint64 milliseconds)
{
    const qint64 ms = std::max<qint64>(milliseconds, 0);
    const qint64 seconds = ms / 1000;
    if (ms >= 3600000)
        return QStringLiteral("%1h %2m").arg(ms / 3600000).arg(seconds % 3600 / 60);
    if (seconds >= 60)
        return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1s").arg(seconds % 60);
}
