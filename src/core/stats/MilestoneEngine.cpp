/*
 * Places a word count on a fixed ascending ladder of thresholds. The thresholds and the labelled
 * milestones are each built once, on first use, and then shared by reference; progress() derives
 * everything else from the count it is given and keeps no state.
 */
#include "core/stats/MilestoneEngine.h"

#include <algorithm>

const QList<qint64> &MilestoneEngine::thresholds()
{
    static const QList<qint64> values{1000, 10000, 25000, 50000, 100000, 250000, 1000000};
    return values;
}

const QList<Milestone> &MilestoneEngine::all()
{
    static const QList<Milestone> milestones = [] {
        QList<Milestone> result;
        for (const qint64 threshold : thresholds())
            result.append({threshold, label(threshold)});
        return result;
    }();
    return milestones;
}

QString MilestoneEngine::label(qint64 words)
{
    if (words < 1000)
        return QString::number(words);
    if (words < 1000000)
        return QString::number(words / 1000) + QLatin1Char('k');
    return QString::number(words / 1000000) + QLatin1Char('M');
}

MilestoneProgress MilestoneEngine::progress(qint64 words)
{
    const QList<qint64> &ladder = thresholds();
    MilestoneProgress result;
    result.milestones = all();
    result.current = std::max<qint64>(words, 0);
    result.reachedCount =
            int(std::count_if(ladder.begin(), ladder.end(),
                              [&result](qint64 threshold) { return threshold <= result.current; }));
    // The count of reached thresholds doubles as the index of the next one, which holds only while
    // the ladder ascends. For 12,000 words two are reached, so the previous is 10,000, the next
    // 25,000, the remainder 13,000 and the segment 2,000 / 15,000, about 0.13.
    result.previousThreshold = result.reachedCount == 0 ? 0 : ladder.at(result.reachedCount - 1);
    // Past the last rung there is no entry to look up, so the next fields stay empty and the
    // remainder stays 0.
    if (result.reachedCount == ladder.size()) {
        result.segmentProgress = 1.0;
        return result;
    }
    result.nextIndex = result.reachedCount;
    result.nextThreshold = ladder.at(result.reachedCount);
    result.remaining = std::max<qint64>(0, *result.nextThreshold - result.current);
    const double span = double(*result.nextThreshold - result.previousThreshold);
    result.segmentProgress = span > 0
            ? std::clamp(double(result.current - result.previousThreshold) / span, 0.0, 1.0)
            : 0.0;
    return result;
}
