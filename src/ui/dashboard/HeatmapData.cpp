/*
 * Turns daily word counts into a grid of levels for drawing. The records are first gathered by
 * date while the largest count is found, then the grid is walked day by day from its first Monday
 * and each count is scaled against that largest one.
 */
#include "ui/dashboard/HeatmapData.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

QList<QList<int>> emptyGrid()
{
    return QList<QList<int>>(HeatmapData::weekCount, QList<int>(HeatmapData::dayCount, 0));
}

} // namespace

QList<QList<int>> HeatmapData::levels(const QList<DailyWordCount> &days, const QDate &today,
                                      const Calendar &calendar)
{
    QHash<QDate, qint64> words;
    qint64 largest = 0;
    for (const DailyWordCount &record : days) {
        words.insert(calendar.day(record.day), record.words);
        largest = std::max(largest, record.words);
    }
    // The divisor is at least 1, so an input without words cannot cause a division by zero.
    const double divisor = largest >= 2 ? double(largest) : 1.0;

    // The rows are Monday to Sunday in every region.
    const Calendar mondayFirst(calendar.timeZone(), Qt::Monday);
    QDate weekStart = mondayFirst.weekStart(today);
    if (!weekStart.isValid())
        weekStart = today;
    // Eleven weeks back from the current one, which itself is the twelfth column.
    const QDate first = weekStart.addDays(-7 * (weekCount - 1));
    QList<QList<int>> grid = emptyGrid();
    if (!first.isValid() || words.isEmpty())
        return grid;

    for (int week = 0; week < weekCount; ++week) {
        for (int weekday = 0; weekday < dayCount; ++weekday) {
            const QDate date = first.addDays(7 * week + weekday);
            if (!date.isValid() || date > today)
                continue;
            const qint64 count = words.value(date, 0);
            if (count <= 0)
                continue;
            // With a largest count of 90, a day of 20 words gives 0 steps and level 1, 45 gives
            // level 2, 60 gives level 3 and 90 gives level 4.
            const auto steps = qint64(std::trunc(double(count) / divisor * 3.0));
            grid[week][weekday] = int(std::min<qint64>(4, steps + 1));
        }
    }
    return grid;
}
