#pragma once

#include "storage/HistoryPersister.h"
#include "storage/TranscriptionEntry.h"
#include "support/Calendar.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The history of finished dictations, newest first, kept in "history.json", and every number
// the dashboard shows about it. Main thread only; the file is written on a worker thread.
//
// Statistics are computed from the list and the clock each time they are read, with nothing
// cached; entriesChanged() is their change signal, so they do not follow midnight by themselves.
class TranscriptionStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(qint64 wordsTotal READ wordsTotal NOTIFY entriesChanged)
    Q_PROPERTY(qint64 totalSpeechMs READ totalSpeechMs NOTIFY entriesChanged)
    Q_PROPERTY(qint64 timeSavedMs READ timeSavedMs NOTIFY entriesChanged)
    Q_PROPERTY(qint64 wordsToday READ wordsToday NOTIFY entriesChanged)
    Q_PROPERTY(qint64 speechMsToday READ speechMsToday NOTIFY entriesChanged)
    Q_PROPERTY(int dictationsToday READ dictationsToday NOTIFY entriesChanged)
    Q_PROPERTY(int streak READ streak NOTIFY entriesChanged)
    Q_PROPERTY(double recentDailyRate READ recentDailyRate NOTIFY entriesChanged)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr int maximumEntries = 10000;

    // Loads "history.json"; today is the system clock's day in the system's calendar.
    explicit TranscriptionStore(QObject *parent = nullptr);
    // Without `entries` the list is loaded from the file, otherwise it starts as given. Without
    // `calendar` each statistic uses Calendar::current().
    TranscriptionStore(std::optional<QList<TranscriptionEntry>> entries, Clock now,
                       std::optional<Calendar> calendar = std::nullopt, QObject *parent = nullptr);
    ~TranscriptionStore() override;

    const QList<TranscriptionEntry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    // Inserts at the front, keeps the newest 10,000, and writes the file in the background.
    void add(const TranscriptionEntry &entry);
    // Removes every entry with that id; the file is rewritten even when none had it.
    void deleteEntry(const QUuid &id);

    // Waits at most `timeout` for the background writes, so a quit does not lose the last
    // entry; true when the file holds the current list.
    bool drainWrites(std::chrono::milliseconds timeout);
    enum class QuitOutcome { saved, keptForNextStart, lost };
    // For a quit after drainWrites() gave false: keeps the entries the file lacks in a recovery
    // file that the next start merges back. `saved` when the file holds the list after all.
    QuitOutcome keepUnsavedForNextStart();

    qint64 wordsTotal() const;
    qint64 totalSpeechMs() const;
    // Typing time saved at 40 words a minute, less the recording time, per entry with words.
    qint64 timeSavedMs() const;
    qint64 wordsToday() const;
    qint64 speechMsToday() const;
    int dictationsToday() const;
    // Consecutive days with an entry, ending today; 0 without an entry today.
    int streak() const;
    // `lastDays` points, oldest first, the last one today. `lastDays` must not be negative.
    QList<DailyWordCount> wordsByDay(int lastDays) const;
    // `lastWeeks` points, oldest first, the last one the current week.
    QList<WeeklyWordCount> wordsByWeek(int lastWeeks) const;

    // The moment the running total of words, oldest entry first, first reached `threshold`.
    std::optional<QDateTime> milestoneDate(qint64 threshold) const;
    // Words per day with words, over the 14 days ending today; 0 when there were none.
    double recentDailyRate() const;
    // Whole days to reach `target` at the recent rate: 0 when reached, none without a target or
    // without a recent rate, else at least 1.
    std::optional<qint64> projectedDays(std::optional<qint64> target) const;

    // The moment the statistics take as now, and the calendar they count days in.
    QDateTime now() const { return m_now(); }
    Calendar calendar() const;

Q_SIGNALS:
    void entriesChanged();

private:
    void load();
    void mergeRecovered();
    void persist();
    QList<TranscriptionEntry> todayEntries() const;

    QList<TranscriptionEntry> m_entries;
    Clock m_now;
    std::optional<Calendar> m_calendar;
    std::unique_ptr<HistoryPersister> m_persister;
};
