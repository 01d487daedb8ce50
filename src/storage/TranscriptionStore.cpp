/*
 * Holds the history list in memory, passes it whole to a HistoryPersister after a change, and
 * computes the dashboard numbers by walking it on demand. Unless a list is given, construction
 * reads the history file and then merges in what a recovery file kept. Statistics by day or week
 * turn timestamps into dates through one Calendar and compare them with the injected clock. At
 * quit, drainWrites() comes first and keepUnsavedForNextStart() handles what it could not finish.
 */
#include "storage/TranscriptionStore.h"

#include "support/AppSupport.h"
#include "support/Logging.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcHistory, "Vexlo")
}

TranscriptionStore::TranscriptionStore(QObject *parent)
    : TranscriptionStore(
            std::nullopt, [] { return QDateTime::currentDateTimeUtc(); }, std::nullopt, parent)
{ }

TranscriptionStore::TranscriptionStore(std::optional<QList<TranscriptionEntry>> entries, Clock now,
                                       std::optional<Calendar> calendar, QObject *parent)
    : QObject(parent), m_now(std::move(now)), m_calendar(std::move(calendar)),
      m_persister(std::make_unique<HistoryPersister>(
              AppSupport::fileURL(QStringLiteral("history.json"))))
{
    // A given list skips both reads, yet later changes are still written to "history.json".
    if (entries) {
        m_entries = std::move(*entries);
    } else {
        load();
        mergeRecovered();
    }
}

TranscriptionStore::~TranscriptionStore() = default;

void TranscriptionStore::load()
{
    // Any failure leaves the history empty; the persister keeps an unusable file aside before
    // its first write replaces it.
    const auto array = m_persister->read();
    if (!array)
        return;
    // Collected apart from m_entries, so that one bad record leaves the history empty instead of
    // half loaded.
    QList<TranscriptionEntry> entries;
    entries.reserve(array->size());
    for (qsizetype index = 0; index < array->size(); ++index) {
        auto entry = TranscriptionEntry::fromJSON(array->at(index));
        if (!entry) {
            // The index counts from 0: a bad third element is reported as record 2.
            m_persister->markUnreadable(
                    QStringLiteral("record %1: %2").arg(index).arg(entry.error()));
            return;
        }
        entries.append(std::move(entry).value());
    }
    m_entries = std::move(entries);
    m_persister->setLoaded(m_entries);
}

void TranscriptionStore::mergeRecovered()
{
    // Newest first, as the quit that could not write them found them.
    const QList<TranscriptionEntry> kept = m_persister->readRecovery();
    // Ids keep out entries the file already has and, since merged ids are added too, repeats
    // within the recovery list.
    QSet<QUuid> known;
    for (const TranscriptionEntry &entry : std::as_const(m_entries))
        known.insert(entry.id);
    int merged = 0;
    // Walked oldest first: each entry goes in front of those with an equal timestamp, so equal
    // ones end up in their kept order.
    for (auto it = kept.crbegin(); it != kept.crend(); ++it) {
        if (known.contains(it->id))
            continue;
        // Before the first entry that is older, so the list stays newest first.
        const auto place = std::find_if(
                m_entries.begin(), m_entries.end(),
                [&](const TranscriptionEntry &entry) { return entry.timestamp <= it->timestamp; });
        // With entries at 10:00, 09:00 and 08:00, one from 09:30 goes in before 09:00; when all
        // are newer, it is appended.
        m_entries.insert(place, *it);
        known.insert(it->id);
        ++merged;
    }
    if (merged == 0)
        return;
    if (m_entries.size() > maximumEntries)
        m_entries.resize(maximumEntries);
    Log::info(lcHistory,
              QStringLiteral("history: added back what the last quit could not save "
                             "(%1 of %2 kept)")
                      .arg(merged)
                      .arg(kept.size()));
    persist(); // removes the recovery file once it succeeds
}

void TranscriptionStore::add(const TranscriptionEntry &entry)
{
    // The timestamp is not looked at, so the newest-first order relies on callers adding entries
    // as they finish.
    m_entries.prepend(entry);
    if (m_entries.size() > maximumEntries)
        m_entries.resize(maximumEntries);
    Q_EMIT entriesChanged();
    persist();
}

void TranscriptionStore::deleteEntry(const QUuid &id)
{
    // A copy: `id` may be an element of the list that removing reshapes.
    const QUuid target = id;
    const auto removed = m_entries.removeIf(
            [&target](const TranscriptionEntry &entry) { return entry.id == target; });
    if (removed > 0)
        Q_EMIT entriesChanged();
    persist();
}

bool TranscriptionStore::drainWrites(std::chrono::milliseconds timeout)
{
    return m_persister->drain(timeout);
}

TranscriptionStore::QuitOutcome TranscriptionStore::keepUnsavedForNextStart()
{
    // Asked again because a write may have finished after drainWrites() ran out of time.
    if (!m_persister->unsavedReason())
        return QuitOutcome::saved;
    return m_persister->keepUnsavedForRecovery(m_entries) ? QuitOutcome::keptForNextStart
                                                          : QuitOutcome::lost;
}

void TranscriptionStore::persist()
{
    m_persister->write(m_entries);
}

Calendar TranscriptionStore::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

qint64 TranscriptionStore::wordsTotal() const
{
    qint64 total = 0;
    for (const TranscriptionEntry &entry : m_entries)
        total += entry.wordCount;
    return total;
}

qint64 TranscriptionStore::totalSpeechMs() const
{
    qint64 total = 0;
    for (const TranscriptionEntry &entry : m_entries)
        total += entry.durationMs;
    return total;
}

qint64 TranscriptionStore::timeSavedMs() const
{
    double total = 0.0;
    for (const TranscriptionEntry &entry : m_entries) {
        if (entry.wordCount < 1)
            continue;
        // 80 words count as 2 minutes of typing, 120000 ms; if dictating them took 30000 ms, 90000
        // ms are saved.
        const double typingMs = double(entry.wordCount) / 40.0 * 60000.0;
        // Limited per entry, so a slow dictation adds nothing instead of reducing what others
        // saved.
        total += std::max(0.0, typingMs - double(entry.durationMs));
    }
    return qint64(total);
}

QList<TranscriptionEntry> TranscriptionStore::todayEntries() const
{
    const Calendar calendar = this->calendar();
    // day() converts to the calendar's zone first: at 23:30 UTC, today is already the next date in
    // a zone one hour ahead.
    const QDate today = calendar.day(m_now());
    QList<TranscriptionEntry> result;
    for (const TranscriptionEntry &entry : m_entries) {
        if (calendar.day(entry.timestamp) == today)
            result.append(entry);
    }
    return result;
}

qint64 TranscriptionStore::wordsToday() const
{
    qint64 total = 0;
    for (const TranscriptionEntry &entry : todayEntries())
        total += entry.wordCount;
    return total;
}

qint64 TranscriptionStore::speechMsToday() const
{
    qint64 total = 0;
    for (const TranscriptionEntry &entry : todayEntries())
        total += entry.durationMs;
    return total;
}

int TranscriptionStore::dictationsToday() const
{
    return int(todayEntries().size());
}

int TranscriptionStore::streak() const
{
    const Calendar calendar = this->calendar();
    QSet<QDate> days;
    for (const TranscriptionEntry &entry : m_entries)
        days.insert(calendar.day(entry.timestamp));
    int count = 0;
    // With entries on the 10th, 9th and 7th and today the 10th, the walk stops at the missing 8th
    // and gives 2.
    for (QDate cursor = calendar.day(m_now()); cursor.isValid() && days.contains(cursor);
         cursor = cursor.addDays(-1))
        ++count;
    return count;
}

QList<DailyWordCount> TranscriptionStore::wordsByDay(int lastDays) const
{
    Q_ASSERT(lastDays >= 0);
    const Calendar calendar = this->calendar();
    QHash<QDate, qint64> totals;
    for (const TranscriptionEntry &entry : m_entries)
        totals[calendar.day(entry.timestamp)] += entry.wordCount;
    const QDate today = calendar.day(m_now());
    QList<DailyWordCount> result;
    // For lastDays 3 the offsets are -2, -1 and 0; for 0 the loop starts at 1 and the result stays
    // empty.
    for (int offset = -(lastDays - 1); offset <= 0; ++offset) {
        const QDate day = today.addDays(offset);
        if (!day.isValid())
            continue;
        // value() gives 0 for a date without entries, so quiet days still get a point.
        result.append({calendar.startOfDay(day), totals.value(day)});
    }
    return result;
}

QList<WeeklyWordCount> TranscriptionStore::wordsByWeek(int lastWeeks) const
{
    Q_ASSERT(lastWeeks >= 0);
    const Calendar calendar = this->calendar();
    const QDate thisWeek = calendar.weekStart(calendar.day(m_now()));
    if (!thisWeek.isValid())
        return {};
    QHash<QDate, qint64> totals;
    for (const TranscriptionEntry &entry : m_entries) {
        // The first day of the week serves as the key, so the words of all its seven days add up
        // in one total.
        const QDate week = calendar.weekStart(calendar.day(entry.timestamp));
        if (week.isValid())
            totals[week] += entry.wordCount;
    }
    QList<WeeklyWordCount> result;
    for (int offset = -(lastWeeks - 1); offset <= 0; ++offset) {
        const QDate week = thisWeek.addDays(qint64(offset) * 7);
        if (!week.isValid())
            continue;
        result.append({calendar.startOfDay(week), totals.value(week)});
    }
    return result;
}

std::optional<QDateTime> TranscriptionStore::milestoneDate(qint64 threshold) const
{
    // A sorted copy, because the running total must follow time while the list itself stays newest
    // first.
    QList<TranscriptionEntry> ordered = m_entries;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TranscriptionEntry &left, const TranscriptionEntry &right) {
                         return left.timestamp < right.timestamp;
                     });
    qint64 sum = 0;
    for (const TranscriptionEntry &entry : ordered) {
        sum += entry.wordCount;
        // With counts 40, 70 and 20 and a threshold of 100, the sums are 40 and 110, so the second
        // entry's timestamp is returned. An empty history gives none, whatever the threshold.
        if (sum >= threshold)
            return entry.timestamp;
    }
    return std::nullopt;
}

double TranscriptionStore::recentDailyRate() const
{
    qint64 words = 0;
    int activeDays = 0;
    for (const DailyWordCount &point : wordsByDay(14)) {
        // Days without words stay out of the divisor: 600 words on 3 of the 14 days give 200, not
        // about 43.
        if (point.words > 0) {
            words += point.words;
            ++activeDays;
        }
    }
    return activeDays == 0 ? 0.0 : double(words) / double(activeDays);
}

std::optional<qint64> TranscriptionStore::projectedDays(std::optional<qint64> target) const
{
    if (!target)
        return std::nullopt;
    const qint64 remaining = *target - wordsTotal();
    // Decided before the rate is looked at, so a reached target gives 0 even after two weeks
    // without dictation.
    if (remaining <= 0)
        return 0;
    const double rate = recentDailyRate();
    if (!(rate > 0.0))
        return std::nullopt;
    // 450 words left at 200 a day are 2.25 days, rounded up to 3.
    return std::max<qint64>(1, qint64(std::ceil(double(remaining) / rate)));
}
