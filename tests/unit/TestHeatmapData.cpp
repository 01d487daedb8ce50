#include "ui/dashboard/HeatmapData.h"

#include <QTest>
#include <QTimeZone>

#include <utility>

// The words-per-day grid: levels against the busiest day, the twelve Monday-first weeks that end
// with today's, and which day a record counts for.
namespace {

using Days = QList<std::pair<QDate, int>>;

const QTimeZone berlin("Europe/Berlin");

const QDate wednesday(2025, 3, 12);
const QDate monday(2025, 3, 10);
const QDate sunday(2025, 3, 16);
// The Monday eleven weeks before the week of all three.
const QDate firstDay(2024, 12, 23);

} // namespace

class TestHeatmapData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levels_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<Days>("records");
        // Every day not listed has level 0.
        QTest::addColumn<Days>("expected");

        const auto run = [](const QDate &from, const QList<int> &words) {
            Days days;
            for (qsizetype index = 0; index < words.size(); ++index)
                days.append({from.addDays(index), words.at(index)});
            return days;
        };

        QTest::newRow("no records") << wednesday << int(Qt::Monday) << Days{} << Days{};
        QTest::newRow("only zero words")
                << wednesday << int(Qt::Monday) << run(monday, {0, 0, 0}) << Days{};
        QTest::newRow("largest 1")
                << wednesday << int(Qt::Monday) << Days{{wednesday, 1}} << Days{{wednesday, 4}};
        QTest::newRow("largest 3")
                << wednesday << int(Qt::Monday) << run(monday, {1, 2, 3}) << run(monday, {2, 3, 4});
        QTest::newRow("largest 7")
                << wednesday << int(Qt::Monday) << run(QDate(2025, 3, 4), {1, 2, 3, 4, 5, 6, 7})
                << run(QDate(2025, 3, 4), {1, 1, 2, 2, 3, 3, 4});
        QTest::newRow("largest 900") << wednesday << int(Qt::Monday)
                                     << run(QDate(2025, 3, 5), {299, 300, 599, 600, 899, 900})
                                     << run(QDate(2025, 3, 5), {1, 2, 2, 3, 3, 4});
        // 80 days back lies before the grid's first day (77 back) and still sets the scale;
        // the six days after today stay empty, even with words.
        QTest::newRow("busiest day before the grid, today a Monday")
                << monday << int(Qt::Monday)
                << Days{{monday.addDays(-80), 900},
                        {firstDay, 300},
                        {monday, 600},
                        {monday.addDays(1), 100}}
                << Days{{firstDay, 2}, {monday, 3}};
        QTest::newRow("today a Sunday fills the last column")
                << sunday << int(Qt::Monday) << run(monday, {5, 5, 5, 5, 5, 5, 5})
                << run(monday, {4, 4, 4, 4, 4, 4, 4});
        QTest::newRow("Sunday-first region keeps Monday on top")
                << wednesday << int(Qt::Sunday)
                << Days{{QDate(2025, 3, 9), 2}, {monday, 2}, {firstDay, 2}}
                << Days{{QDate(2025, 3, 9), 4}, {monday, 4}, {firstDay, 4}};
        // The replaced 8 still sets the scale.
        QTest::newRow("the later record of a day counts")
                << wednesday << int(Qt::Monday)
                << Days{{QDate(2025, 3, 11), 4}, {wednesday, 8}, {wednesday, 2}}
                << Days{{QDate(2025, 3, 11), 2}, {wednesday, 1}};
    }

    void levels()
    {
        QFETCH(QDate, today);
        QFETCH(int, firstWeekday);
        QFETCH(Days, records);
        QFETCH(Days, expected);

        const Calendar calendar(berlin, Qt::DayOfWeek(firstWeekday));
        QList<DailyWordCount> days;
        for (const auto &[day, words] : records)
            // Any moment of the day names it, as long as it falls on it in the calendar's zone.
            days.append({QDateTime(day, QTime(23, 30), berlin), words});

        QList<QList<int>> wanted(12, QList<int>(7, 0));
        for (const auto &[day, level] : expected) {
            const qint64 offset = firstDay.daysTo(day);
            wanted[offset / 7][offset % 7] = level;
        }
        QCOMPARE(HeatmapData::levels(days, today, calendar), wanted);
    }
};

QTEST_GUILESS_MAIN(TestHeatmapData)
#include "TestHeatmapData.moc"
