#pragma once

#include "storage/TranscriptionEntry.h"
#include "support/Calendar.h"

#include <QDate>
#include <QList>

// The words-per-day grid of the milestones page: twelve weeks of seven levels 0…4, the oldest
// week first, each week Monday to Sunday whatever the region's first weekday, the last week
// the one holding `today`. A day's level scales its words against the busiest input day (also
// one before the grid): 0 without words, 4 for the busiest, 1…3 between. Days after today are 0.
class HeatmapData
{
public:
    HeatmapData() = delete;

    static constexpr int weekCount = 12;
    static constexpr int dayCount = 7;

    // `days` are keyed by their day in `calendar`; of two records of one day the later counts.
    static QList<QList<int>> levels(const QList<DailyWordCount> &days, const QDate &today,
                                    const Calendar &calendar);
};
