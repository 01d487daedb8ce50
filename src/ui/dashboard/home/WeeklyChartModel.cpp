/*
 * Holds a list of weeks with the calendar that numbers them, and derives bars, average and change
 * from it on demand. The weeks come from a followed store through readStore, or directly through
 * setWeeks; both end in replaceWeeks, which resets the model. Chart height is separate from the
 * weeks: changing it refreshes the bar heights and the average line without a reset.
 */
#include "ui/dashboard/home/WeeklyChartModel.h"

#include "storage/TranscriptionStore.h"
#include "ui/dashboard/home/HomeFormat.h"

#include <algorithm>
#include <cmath>

WeeklyChartModel::WeeklyChartModel(QObject *parent)
    : QAbstractListModel(parent), m_calendar(Calendar::current())
{ }

void WeeklyChartModel::setWeeks(QList<WeeklyWordCount> weeks, Calendar calendar)
{
    // Leaving the store first keeps its next change from overwriting these weeks.
    setStore(nullptr);
    replaceWeeks(std::move(weeks), std::move(calendar));
}

void WeeklyChartModel::setStore(TranscriptionStore *store)
{
    if (m_store == store)
        return;
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store, &TranscriptionStore::entriesChanged, this,
                                    &WeeklyChartModel::readStore);
    Q_EMIT storeChanged();
    // With a null store this returns at once, so the last weeks stay on show.
    readStore();
}

void WeeklyChartModel::setWeekCount(int weekCount)
{
    // Clamped before the comparison, so -3 changes nothing when the count is already 0.
    weekCount = std::max(weekCount, 0);
    if (m_weekCount == weekCount)
        return;
    m_weekCount = weekCount;
    Q_EMIT weekCountChanged();
    // Without a store the new count just waits until one is set.
    readStore();
}

void WeeklyChartModel::setChartHeight(double chartHeight)
{
    if (m_chartHeight == chartHeight)
        return;
    m_chartHeight = chartHeight;
    Q_EMIT chartHeightChanged();
    Q_EMIT geometryChanged();
    // An empty model has no first or last index to report.
    if (!m_weeks.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {BarHeightRole});
}

void WeeklyChartModel::readStore()
{
    if (!m_store)
        return;
    replaceWeeks(m_store->wordsByWeek(m_weekCount), m_store->calendar());
}

void WeeklyChartModel::replaceWeeks(QList<WeeklyWordCount> weeks, Calendar calendar)
{
    // Weeks and calendar change within one reset, since week numbers read from another calendar
    // could differ.
    beginResetModel();
    m_weeks = std::move(weeks);
    m_calendar = std::move(calendar);
    endResetModel();
    Q_EMIT weeksChanged();
    // The average line's offset depends on the weeks as well as on the height.
    Q_EMIT geometryChanged();
}

qint64 WeeklyChartModel::maxValue() const
{
    // Starting at 1 keeps averageOffset and barHeight from dividing by zero when all weeks are
    // empty.
    qint64 largest = 1;
    for (const WeeklyWordCount &week : m_weeks)
        largest = std::max(largest, week.words);
    return largest;
}

qint64 WeeklyChartModel::average() const
{
    if (m_weeks.isEmpty())
        return 0;
    // Wide enough that eight weeks of any size cannot overflow it.
    __int128 sum = 0;
    for (const WeeklyWordCount &week : m_weeks)
        sum += week.words;
    // Integer division: 10, 20 and 25 words make 55 / 3 = 18.
    return qint64(sum / m_weeks.size());
}

QString WeeklyChartModel::averageText() const
{
    return HomeFormat::grouped(average());
}

qint64 WeeklyChartModel::thisWeek() const
{
    return m_weeks.isEmpty() ? 0 : m_weeks.last().words;
}

QString WeeklyChartModel::thisWeekText() const
{
    return HomeFormat::grouped(thisWeek());
}

std::optional<qint64> WeeklyChartModel::deltaPercent() const
{
    if (m_weeks.size() < 2)
        return std::nullopt;
    const double previous = double(m_weeks.at(m_weeks.size() - 2).words);
    if (!(previous > 0))
        return std::nullopt;
    // From 80 to 90 words is 12.5, rounded to 13; from 80 to 70 is -12.5, rounded to -13.
    const double change = std::round((double(thisWeek()) - previous) / previous * 100.0);
    // 2^63: the first value past the largest 64-bit one.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the 64-bit range is undefined. The lower bound is included
    // because -2^63 fits, the upper excluded because 2^63 does not.
    if (!(change >= -limit && change < limit))
        return std::nullopt;
    return qint64(change);
}

QString WeeklyChartModel::deltaText() const
{
    const std::optional<qint64> delta = deltaPercent();
    if (!delta)
        return QString();
    // Negative numbers bring their own sign; zero gets the plus.
    return *delta >= 0 ? QLatin1Char('+') + QString::number(*delta) : QString::number(*delta);
}

double WeeklyChartModel::averageOffset() const
{
    return m_chartHeight * double(average()) / double(maxValue());
}

double WeeklyChartModel::barHeight(int row) const
{
    // At height 110, 1 word against a largest week of 1000 would be 0.11 high; the minimum of 2
    // applies instead.
    return std::max(m_chartHeight * double(m_weeks.at(row).words) / double(maxValue()), 2.0);
}

int WeeklyChartModel::weekNumber(int row) const
{
    return m_calendar.weekOfYear(m_calendar.day(m_weeks.at(row).weekStart));
}

// The row must exist, as for barHeight and weekNumber; data checks this before calling them.
bool WeeklyChartModel::isCurrentWeek(int row) const
{
    return m_weeks.at(row).weekStart == m_weeks.last().weekStart;
}

int WeeklyChartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant WeeklyChartModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows past the end, which the at(row) calls below rely on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case WeekStartRole:
        return m_weeks.at(row).weekStart;
    case WordsRole:
        return m_weeks.at(row).words;
    case WeekNumberRole:
        return weekNumber(row);
    case CurrentRole:
        return isCurrentWeek(row);
    case BarHeightRole:
        return barHeight(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> WeeklyChartModel::roleNames() const
{
    return {{WeekStartRole, "weekStart"},
            {WordsRole, "words"},
            {WeekNumberRole, "weekNumber"},
            {CurrentRole, "current"},
            {BarHeightRole, "barHeight"}};
}
