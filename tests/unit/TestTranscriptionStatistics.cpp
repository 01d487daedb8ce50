/*
 * Builds transcription stores from made-up entries and compares their statistics with sums worked
 * out by hand. An entry's local time is turned into UTC before it goes in, and the store gets a
 * fixed clock and a calendar, so it has to find the local day or week again by itself. Each case
 * makes its own stores; what they share is the time zone and the TZ setting made before the first
 * case. Entries sit close to both sides of a boundary, so that counting in UTC or in steps of 24
 * hours gives a different result.
 */
#include "storage/TranscriptionStore.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

// The statistics in the user's calendar. The process runs with TZ=Europe/Berlin, and most cases
// are placed around the changes to and from daylight-saving time, where a day is 23 or 25 hours
// long and a late-evening or just-after-midnight entry falls on another day in UTC.
namespace {

// Used for the expected values and for the calendars alike, so most cases do not depend on the
// zone of the process.
const QTimeZone berlin("Europe/Berlin");

// Noon is the default because it is far from both midnights and from the clock change, so the
// entry stays on its date in UTC as well.
QDateTime local(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin);
}

// One word by default, for cases that just ask whether a day has an entry. As an example of the
// conversion, 00:30 on 31 March 2024 in Berlin is stored as 23:30 UTC on 30 March.
TranscriptionEntry entry(const QDateTime &timestamp, qint64 words = 1, qint64 durationMs = 0)
{
    TranscriptionEntry result;
    result.id = QUuid::createUuid();
    result.text = QStringLiteral("x");
    result.timestamp = timestamp.toUTC();
    result.language = QStringLiteral("de");
    result.wordCount = words;
    result.durationMs = durationMs;
    return result;
}

// A store over the given entries (newest first or not: the statistics do not care), with the
// clock fixed at `now`, in Berlin with weeks that start on `firstDay`.
std::unique_ptr<TranscriptionStore> storeAt(const QDateTime &now,
                                            const QList<TranscriptionEntry> &entries,
                                            Qt::DayOfWeek firstDay = Qt::Monday)
{
    // The clock holds its own copy of the time, as it is called long after the argument may be
    // gone.
    return std::make_unique<TranscriptionStore>(
            entries, [now] { return now; }, Calendar(berlin, firstDay));
}

} // namespace

class TestTranscriptionStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. tzset makes the C library read the changed
    // variable, and the case that uses the system's calendar relies on it. An invalid zone, as on
    // a machine without zone data, stops the run here.
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY(berlin.isValid());
    }

    void todayIsTheLocalDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("spring change, 23 hours") << QDate(2024, 3, 31);
        QTest::newRow("autumn change, 25 hours") << QDate(2024, 10, 27);
        QTest::newRow("ordinary day") << QDate(2024, 6, 12);
    }

    void todayIsTheLocalDay()
    {
        QFETCH(QDate, day);
        const QDate before = day.addDays(-1);
        // The first two entries are the first and last minute of the day, the other two the
        // nearest minutes outside it. A day taken as 24 hours from midnight would let in the next
        // midnight in spring and lose 23:59 in autumn. Today has 3 + 4 = 7 words, while the totals
        // include the outer entries: 7 + 200 = 207.
        const QList<TranscriptionEntry> entries{
                entry(QDateTime(day, QTime(0, 0), berlin), 3, 1000),
                entry(QDateTime(day, QTime(23, 59), berlin), 4, 2000),
                entry(QDateTime(before, QTime(23, 59), berlin), 100, 50000),
                entry(QDateTime(day.addDays(1), QTime(0, 0), berlin), 100, 50000),
        };
        const auto store = storeAt(QDateTime(day, QTime(12, 0), berlin), entries);
        QCOMPARE(store->wordsToday(), 7);
        QCOMPARE(store->speechMsToday(), 3000);
        QCOMPARE(store->dictationsToday(), 2);
        QCOMPARE(store->wordsTotal(), 207);
        QCOMPARE(store->totalSpeechMs(), 103000);
    }

    void withoutACalendarTheSystemOneIsUsed()
    {
        // Checks first that the changed variable has taken effect; without that the rest would
        // test the machine's own zone.
        QCOMPARE(Calendar::current().timeZone().id(), QByteArray("Europe/Berlin"));
        // 00:30 in Berlin is still the day before in UTC.
        const QDateTime now = local(2024, 3, 31, 0, 45);
        TranscriptionStore store(QList<TranscriptionEntry>{entry(local(2024, 3, 31, 0, 30))},
                                 [now] { return now; });
        QCOMPARE(store.dictationsToday(), 1);
        QCOMPARE(store.streak(), 1);
    }

    void streak_data()
    {
        QTest::addColumn<QList<int>>("daysBack"); // entries at 00:30 local time
        QTest::addColumn<int>("streak");
        // The missing day D-2 ends the run, so D-3 does not count.
        QTest::newRow("D, D-1, D-3") << QList<int>{0, 1, 3} << 2;
        // A streak has to include today; two days up to yesterday give 0.
        QTest::newRow("D-1, D-2 only") << QList<int>{1, 2} << 0;
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("today only, twice") << QList<int>{0, 0} << 1;
        // Going back 24 hours from 00:30 on 1 April lands at 23:30 on 30 March and skips the 31st,
        // so the streak has to step by calendar days.
        QTest::newRow("across the change") << QList<int>{0, 1, 2, 3, 4} << 5;
    }

    void streak()
    {
        QFETCH(QList<int>, daysBack);
        const QDate today(2024, 4, 1); // the day after the spring change
        QList<TranscriptionEntry> entries;
        for (const int back : daysBack)
            entries.append(entry(QDateTime(today.addDays(-back), QTime(0, 30), berlin)));
        // QTEST compares with the column named in its second argument, so that column needs no
        // QFETCH.
        QTEST(storeAt(QDateTime(today, QTime(23, 0), berlin), entries)->streak(), "streak");
    }

    void wordsByDay()
    {
        // Today is the day after the spring change; yesterday had 23 hours.
        const QDate today(2024, 4, 1);
        const QList<TranscriptionEntry> entries{
                entry(QDateTime(today, QTime(0, 30), berlin), 5),
                entry(QDateTime(today, QTime(9, 0), berlin), 6),
                entry(QDateTime(today.addDays(-1), QTime(23, 30), berlin), 7),
                entry(QDateTime(today.addDays(-3), QTime(0, 10), berlin), 8),
                entry(QDateTime(today.addDays(-4), QTime(23, 50), berlin), 9), // outside four days
        };
        const auto store = storeAt(QDateTime(today, QTime(12, 0), berlin), entries);
        const QList<DailyWordCount> points = store->wordsByDay(4);
        QCOMPARE(points.size(), 4);
        // Oldest day first: 8 three days back, nothing on the day after, 7 yesterday and 5 + 6 =
        // 11 today. The 9 belong to 23:50 on the day before the window, just 20 minutes from the
        // entry with 8.
        const QList<qint64> words{8, 0, 7, 11};
        for (int index = 0; index < 4; ++index) {
            QCOMPARE(points.at(index).day, QDateTime(today.addDays(index - 3), QTime(0, 0), berlin));
            QCOMPARE(points.at(index).words, words.at(index));
        }
        // Points 2 and 3 are the midnights that start 31 March and 1 April, with the lost hour
        // between them.
        QCOMPARE(points.at(2).day.secsTo(points.at(3).day), 23 * 3600);
        // Asking for no days gives an empty list.
        QVERIFY(store->wordsByDay(0).isEmpty());

        // Only today: the first points are empty days.
        const auto onlyToday = storeAt(QDateTime(today, QTime(12, 0), berlin),
                                       {entry(QDateTime(today, QTime(1, 0), berlin), 4)});
        // A day without entries still gets its point, so the list has the length asked for even
        // when the history is shorter.
        const QList<DailyWordCount> three = onlyToday->wordsByDay(3);
        QCOMPARE(three.size(), 3);
        QCOMPARE(three.at(0).day, QDateTime(QDate(2024, 3, 30), QTime(0, 0), berlin));
        QCOMPARE(three.at(0).words, 0);
        QCOMPARE(three.at(1).words, 0);
        QCOMPARE(three.at(2).words, 4);
    }

    void wordsByWeek_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QDate>("thisWeek");
        QTest::addColumn<qint64>("wordsThisWeek");
        QTest::addColumn<qint64>("wordsLastWeek");
        // Sunday 31 March 23:30 and Monday 1 April 00:30, both the same UTC day (the Sunday).
        QTest::newRow("weeks from Monday")
                << int(Qt::Monday) << QDate(2024, 4, 1) << qint64(10) << qint64(7);
        // From Sunday, 31 March joins this week for 10 + 5 = 15 and leaves the 2 of Saturday. The
        // clock change then falls into this week, so the week before keeps its full length.
        QTest::newRow("weeks from Sunday")
                << int(Qt::Sunday) << QDate(2024, 3, 31) << qint64(15) << qint64(2);
    }

    void wordsByWeek()
    {
        QFETCH(int, firstDay);
        QFETCH(QDate, thisWeek);
        // Eight weeks reach back to 12 February with Monday as the first day and to 11 February
        // with Sunday, so 4 February is outside in both rows. Its 1000 words would show up in any
        // sum they slipped into.
        const QList<TranscriptionEntry> entries{
                entry(local(2024, 4, 1, 0, 30), 10), entry(local(2024, 3, 31, 23, 30), 5),
                entry(local(2024, 3, 30, 23, 30), 2), // Saturday
                entry(local(2024, 2, 4, 12, 0), 1000), // before the eighth week
        };
        const auto store =
                storeAt(local(2024, 4, 3), entries, Qt::DayOfWeek(firstDay)); // a Wednesday
        const QList<WeeklyWordCount> points = store->wordsByWeek(8);
        QCOMPARE(points.size(), 8);
        for (int index = 0; index < 8; ++index) {
            // Index 7 is the current week and index 0 the one that starts 49 days earlier.
            const QDate start = thisWeek.addDays(7 * (index - 7));
            QCOMPARE(points.at(index).weekStart, QDateTime(start, QTime(0, 0), berlin));
            // Qt numbers weekdays from 1 for Monday to 7 for Sunday in both QDate and
            // Qt::DayOfWeek, so the two can be compared directly.
            QCOMPARE(points.at(index).weekStart.toTimeZone(berlin).date().dayOfWeek(), firstDay);
        }
        QTEST(points.at(7).words, "wordsThisWeek");
        QTEST(points.at(6).words, "wordsLastWeek");
        qint64 earlier = 0;
        for (int index = 0; index < 6; ++index)
            earlier += points.at(index).words;
        QCOMPARE(earlier, 0);
        // The week with the change is an hour short.
        QCOMPARE(points.at(6).weekStart.secsTo(points.at(7).weekStart),
                 7 * 24 * 3600 - (firstDay == Qt::Monday ? 3600 : 0));
        QVERIFY(store->wordsByWeek(0).isEmpty());
    }

    void timeSaved_data()
    {
        QTest::addColumn<QList<qint64>>("wordsAndDurations"); // pairs
        QTest::addColumn<qint64>("saved");
        // The rows fix typing at 1500 ms a word, or 40 words a minute: 40 words take 60 s, less 30
        // s of speech.
        QTest::newRow("40 words in 30 s") << QList<qint64>{40, 30000} << qint64(30000);
        // Typing would take 15 s and speaking took 20 s; the loss counts as 0 and not as a
        // negative saving.
        QTest::newRow("10 words in 20 s") << QList<qint64>{10, 20000} << qint64(0);
        QTest::newRow("no words") << QList<qint64>{0, 0} << qint64(0);
        QTest::newRow("1 word in no time") << QList<qint64>{1, 0} << qint64(1500);
        QTest::newRow("negative count") << QList<qint64>{-4, 0} << qint64(0);
        // Each entry is limited to 0 before adding: 30000 + 0 + 0 + 1500 = 31500. Taking the
        // difference of the sums would give 51 × 1500 - 50000 = 26500.
        QTest::newRow("all together")
                << QList<qint64>{40, 30000, 10, 20000, 0, 0, 1, 0} << qint64(31500);
    }

    void timeSaved()
    {
        QFETCH(QList<qint64>, wordsAndDurations);
        QList<TranscriptionEntry> entries;
        // The list is flat, words and duration in turn, hence the step of two.
        for (qsizetype index = 0; index < wordsAndDurations.size(); index += 2)
            entries.append(entry(local(2024, 5, 1), wordsAndDurations.at(index),
                                 wordsAndDurations.at(index + 1)));
        QTEST(storeAt(local(2024, 5, 1), entries)->timeSavedMs(), "saved");
    }

    void milestoneDate()
    {
        // Listed newest first, but deliberately not in timestamp order.
        const TranscriptionEntry first = entry(local(2024, 5, 1, 9), 400);
        const TranscriptionEntry second = entry(local(2024, 5, 2, 9), 500);
        const TranscriptionEntry third = entry(local(2024, 5, 3, 9), 200);
        const auto store = storeAt(local(2024, 5, 4), {third, first, second});
        QCOMPARE(store->milestoneDate(1000), third.timestamp);
        // Reaching the number exactly is enough, and a milestone of 0 falls on the earliest entry.
        QCOMPARE(store->milestoneDate(900), second.timestamp);
        QCOMPARE(store->milestoneDate(0), first.timestamp);
        QCOMPARE(store->milestoneDate(1101), std::nullopt);
        QCOMPARE(storeAt(local(2024, 5, 4), {first, second})->milestoneDate(1000), std::nullopt);
        // Without entries there is no date to give, not even for 0.
        QCOMPARE(storeAt(local(2024, 5, 4), {})->milestoneDate(0), std::nullopt);
    }

    void recentRateAndProjection()
    {
        const QDate today(2024, 4, 10);
        const auto at = [&today](int daysBack, int hour = 12) {
            return QDateTime(today.addDays(-daysBack), QTime(hour, 0), berlin);
        };
        // 100, 200 and 600 words on three of the last 14 days (13 days back is the oldest of them).
        const auto store = storeAt(at(0),
                                   {entry(at(0), 100), entry(at(5), 150), entry(at(5, 23), 50),
                                    entry(at(13, 0), 600), entry(at(14, 23), 5000)});
        // The rate is the mean over days that have entries: 900 words on 3 days, not on 14. The
        // 5000 words at 23:00 fourteen days back miss the window by an hour.
        QCOMPARE(store->recentDailyRate(), 300.0);
        QCOMPARE(store->wordsTotal(), 5900);
        // No goal, no projection; a goal already reached takes 0 days.
        QCOMPARE(store->projectedDays(std::nullopt), std::nullopt);
        QCOMPARE(store->projectedDays(5900), qint64(0));
        QCOMPARE(store->projectedDays(1000), qint64(0));
        // 1000 / 300 is 3.33 and is rounded up to whole days, as is the single missing word in the
        // next line.
        QCOMPARE(store->projectedDays(6900), qint64(4)); // 1,000 at 300 a day
        QCOMPARE(store->projectedDays(5901), qint64(1));

        // All entries lie before the window, so the rate is 0 and an open goal has no projection.
        // A goal already reached still gives 0, so that has to be settled before dividing by the
        // rate.
        const auto old = storeAt(at(0), {entry(at(15), 700), entry(at(14, 23), 300)});
        QCOMPARE(old->recentDailyRate(), 0.0);
        QCOMPARE(old->projectedDays(5000), std::nullopt);
        QCOMPARE(old->projectedDays(1000), qint64(0));
    }

    void statisticsOfAFullHistoryStayQuick()
    {
        QList<TranscriptionEntry> entries;
        const QDateTime now = local(2024, 4, 10);
        // One entry every 10 minutes back from noon. 9,999 steps are 69 days and 10.5 hours, which
        // with the clock change ends at 00:30 on 1 February: 70 days in a row.
        for (int index = 0; index < TranscriptionStore::maximumEntries; ++index)
            entries.append(entry(now.addSecs(-index * 600), 10, 1000));
        const auto store = storeAt(now, entries);
        // Started after the store is built, so the limit covers the queries alone.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(store->streak(), 70);
        QCOMPARE(store->wordsByWeek(8).size(), 8);
        // 84 days reach further back than the 70 with entries, so empty days are part of the work.
        QCOMPARE(store->wordsByDay(84).size(), 84);
        // From midnight to noon, both included, there are 73 entries of 10 words.
        QCOMPARE(store->wordsToday(), 730);
        // Generous: several builds share this machine.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        qInfo("four statistics over 10,000 entries: %lld ms", timer.elapsed());
    }
};

QTEST_GUILESS_MAIN(TestTranscriptionStatistics)
#include "TestTranscriptionStatistics.moc"
