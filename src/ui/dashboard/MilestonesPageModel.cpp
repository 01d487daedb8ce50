/*
 * Turns the store's word total, entries and projections into the values the milestones page binds
 * to. read() fills the derived members at construction, on a store change and on both localization
 * signals, then emits changed(); the getters only format what it left. Without a store it works
 * from a total of zero and empty lists. Coloured sentences are first built as runs, from which
 * styled() makes rich text and plain() bare text, so both forms carry the same words.
 */
#include "ui/dashboard/MilestonesPageModel.h"

#include "core/stats/MilestoneEngine.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "ui/StoreFollowing.h"
#include "ui/dashboard/HeatmapData.h"
#include "ui/dashboard/home/HomeFormat.h"
#include "ui/theme/Quib.h"

#include <QVariantMap>

#include <algorithm>

namespace {

// Alpha is written as a fraction with three decimals while the channels stay 0 to 255: opaque
// white gives "rgba(255,255,255,1.000)".
QString cssColour(const QColor &colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue())
            .arg(colour.alphaF(), 0, 'f', 3);
}

// These strings are what nodeList() hands to QML, so renaming one breaks the comparisons there.
// The switch has no default, which lets a compiler warn when a state is added.
QString stateName(MilestonesPageModel::NodeState state)
{
    switch (state) {
    case MilestonesPageModel::NodeState::reached:
        return QStringLiteral("reached");
    case MilestonesPageModel::NodeState::next:
        return QStringLiteral("next");
    case MilestonesPageModel::NodeState::later:
        break;
    }
    return QStringLiteral("later");
}

} // namespace

MilestonesPageModel::MilestonesPageModel(QObject *parent) : QObject(parent)
{
    // Captions and the first day are stored as finished text, so a new language needs a full read,
    // not just a signal.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this,
            &MilestonesPageModel::read);
    connect(&LocalizationManager::shared(), &LocalizationManager::bundleChanged, this,
            &MilestonesPageModel::read);
    // Fills the nodes and the grid even before a store is set.
    read();
}

void MilestonesPageModel::setStore(TranscriptionStore *store)
{
    // A false result ends the call with no read and no signal.
    if (!followStore(this, m_store, store, &TranscriptionStore::entriesChanged,
                     &MilestonesPageModel::read))
        return;
    // Reads before storeChanged(), so its handlers already find the new store's values; changed()
    // therefore comes first.
    read();
    Q_EMIT storeChanged();
}

// Treats the line as count - 1 equal segments, whatever the thresholds are. With 5 milestones, 2
// reached and half of the next segment done, it is (2 - 1 + 0.5) / 4 = 0.375. With none reached
// the sum is negative until the first segment is full, and the fill stays 0.
double MilestonesPageModel::fillFraction(const MilestoneProgress &progress)
{
    const qsizetype count = progress.milestones.size();
    // A single milestone has no segment, and count - 1 would divide by zero.
    if (count < 2)
        return 0.0;
    const double fraction = std::min(
            (progress.reachedCount - 1 + progress.segmentProgress) / double(count - 1), 1.0);
    return fraction < 0.0 ? 0.0 : fraction;
}

// Converts to the zone before taking the date, as the day can differ: 23:30 UTC on 3 March is
// already 4 March one hour further east.
QString MilestonesPageModel::dayMonth(const QDateTime &moment, const QTimeZone &zone,
                                      const QLocale &locale)
{
    return locale.toString(moment.toTimeZone(zone).date(), QStringLiteral("d. MMM"));
}

void MilestonesPageModel::read()
{
    const TranscriptionStore *store = m_store.data();
    const Calendar calendar = store ? store->calendar() : Calendar::current();
    const QLocale locale = LocalizationManager::shared().formattingLocale();
    const auto formatted = [&](const QDateTime &moment) {
        return dayMonth(moment, calendar.timeZone(), locale);
    };

    // Comes first because the nodes and the projection below are derived from m_progress.
    m_progress = MilestoneEngine::progress(store ? store->wordsTotal() : 0);
    m_nodes.clear();
    for (qsizetype index = 0; index < m_progress.milestones.size(); ++index) {
        Node node{m_progress.milestones.at(index), NodeState::later, std::nullopt};
        // The first reachedCount milestones count as reached. With reachedCount 2 and nextIndex 2,
        // rows 0 and 1 are reached, row 2 is next and the rest are later.
        if (index < m_progress.reachedCount) {
            node.state = NodeState::reached;
            // A reached milestone without a known date keeps an empty caption.
            const std::optional<QDateTime> date =
                    store ? store->milestoneDate(node.milestone.threshold) : std::nullopt;
            if (date)
                node.caption = formatted(*date);
        } else if (m_progress.nextIndex == index) {
            node.state = NodeState::next;
            const std::optional<qint64> days =
                    store ? store->projectedDays(node.milestone.threshold) : std::nullopt;
            if (days)
                node.caption = L(QStringLiteral("milestones.journey.nextin"), *days);
        }
        m_nodes.append(node);
    }

    // Cleared first, so a store that has become empty doesn't keep the day of an earlier read.
    m_since.reset();
    if (store && !store->entries().isEmpty()) {
        const QList<TranscriptionEntry> &entries = store->entries();
        // Searches by timestamp, so the result doesn't depend on the order of the entries. The
        // emptiness check above is what allows the iterator to be dereferenced.
        const auto earliest = std::min_element(
                entries.cbegin(), entries.cend(),
                [](const TranscriptionEntry &left, const TranscriptionEntry &right) {
                    return left.timestamp < right.timestamp;
                });
        m_since = formatted(earliest->timestamp);
    }

    // Stays empty once every milestone is reached, which makes hasProjection() false.
    m_projectedDays.reset();
    if (store && m_progress.nextThreshold)
        m_projectedDays = store->projectedDays(m_progress.nextThreshold);

    // Takes the store's own now when there is one, so the grid ends on the same day the store
    // counts by.
    const QDate today = calendar.day(store ? store->now() : QDateTime::currentDateTime());
    // 84 days are the grid's twelve weeks of seven days.
    m_heatmap = HeatmapData::levels(store ? store->wordsByDay(84) : QList<DailyWordCount>(), today,
                                    calendar);
    // Emitted last: directly connected handlers call the getters at once and would otherwise mix
    // old and new values.
    Q_EMIT changed();
}

QVariantList MilestonesPageModel::nodeList() const
{
    QVariantList list;
    for (const Node &node : m_nodes)
        list.append(QVariantMap{{QStringLiteral("threshold"), node.milestone.threshold},
                                {QStringLiteral("label"), node.milestone.label},
                                {QStringLiteral("state"), stateName(node.state)},
                                {QStringLiteral("caption"), node.caption.value_or(QString())}});
    return list;
}

QVariantList MilestonesPageModel::heatmapList() const
{
    QVariantList weeks;
    for (const QList<int> &week : m_heatmap) {
        QVariantList levels;
        for (int level : week)
            levels.append(level);
        // The explicit QVariant keeps the week as one nested element; appending the bare list
        // would add its seven levels to the outer list.
        weeks.append(QVariant(levels));
    }
    return weeks;
}

QString MilestonesPageModel::totalText() const
{
    return HomeFormat::grouped(m_progress.current);
}

QString MilestonesPageModel::subtitle() const
{
    // Takes the last milestone as the top of the ladder, so the list has to be in ascending order.
    const qint64 last =
            m_progress.milestones.isEmpty() ? 0 : m_progress.milestones.last().threshold;
    return L(QStringLiteral("milestones.hero.subtitle"), HomeFormat::grouped(last));
}

QString MilestonesPageModel::journeyTitle() const
{
    return L(QStringLiteral("milestones.journey.title"), m_progress.reachedCount,
             m_progress.milestones.size());
}

QString MilestonesPageModel::sinceLine() const
{
    return m_since ? L(QStringLiteral("milestones.journey.since"), *m_since) : QString();
}

// The spaces belong to the outer runs, because styled() and plain() join runs without a separator
// and the emphasised one should hold the number alone.
QList<MilestonesPageModel::Run> MilestonesPageModel::remainRuns() const
{
    // Must precede the runs, which dereference nextThreshold.
    if (complete())
        return {};
    return {{L(QStringLiteral("milestones.progress.remain.pre")) + QLatin1Char(' '),
             Quib::textSecondary(), false},
            {HomeFormat::grouped(m_progress.remaining), Quib::textPrimary(), true},
            {QLatin1Char(' ')
                     + L(QStringLiteral("milestones.progress.remain.post"),
                         MilestoneEngine::label(*m_progress.nextThreshold)),
             Quib::textSecondary(), false}};
}

// Reads like "3.750 / 5.000", and is empty when no next threshold exists to count towards.
QString MilestonesPageModel::counterText() const
{
    if (complete())
        return QString();
    return HomeFormat::grouped(m_progress.current) + QStringLiteral(" / ")
            + HomeFormat::grouped(*m_progress.nextThreshold);
}

double MilestonesPageModel::trackFraction() const
{
    const double fraction = complete() ? 1.0 : m_progress.segmentProgress;
    // Written as a negation so that NaN, which fails every comparison, also gives a full track.
    if (!(fraction < 1.0))
        return 1.0;
    return fraction < 0.0 ? 0.0 : fraction;
}

// Has three outcomes: nothing when complete, one plain sentence when no projection is available,
// otherwise the lead-in followed by the emphasised label and days.
QList<MilestonesPageModel::Run> MilestonesPageModel::projectionRuns() const
{
    if (complete())
        return {};
    if (!m_projectedDays)
        return {{L(QStringLiteral("milestones.progress.projection.none")), Quib::textSecondary(),
                 false}};
    return {{L(QStringLiteral("milestones.progress.projection.pre")) + QLatin1Char(' '),
             Quib::textSecondary(), false},
            {L(QStringLiteral("milestones.progress.projection.value"),
               MilestoneEngine::label(*m_progress.nextThreshold), *m_projectedDays),
             Quib::brandPrimary(), true}};
}

QString MilestonesPageModel::styled(const QList<Run> &runs)
{
    QString text;
    // The three-argument arg() substitutes in one pass, so a "%1" inside a run's text stays as it
    // is; chained calls would replace it.
    for (const Run &run : runs)
        text += QStringLiteral("<span style=\"color:%1%2\">%3</span>")
                        .arg(cssColour(run.colour),
                             run.semibold ? QStringLiteral("; font-weight:600") : QString(),
                             run.text.toHtmlEscaped());
    return text;
}

// Leaves the text unescaped, so it suits plain text only.
QString MilestonesPageModel::plain(const QList<Run> &runs)
{
    QString text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}
