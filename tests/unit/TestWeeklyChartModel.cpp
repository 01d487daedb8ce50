/*
 * Gives the chart model hand-made weeks through setWeeks, with no store behind it, and compares
 * what it works out from them. The last week in the list counts as the current one, and the change
 * is measured against the one before it. Without a single word the largest week is reported as 1,
 * which keeps the heights free of a division by zero. Percentages are rounded, while the average
 * drops its fraction.
 */
#include "ui/dashboard/home/WeeklyChartModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <limits>

// The weekly chart's figures from a list of weeks: the change against the previous week, the
// average and largest week, and the heights the bars and the average line are drawn at.
namespace {

const QTimeZone berlin("Europe/Berlin");
// Built from the zone above, which must stay defined first: globals in one source file are
// initialised in the order they are written.
const Calendar iso(berlin, Qt::Monday, 4);

// Consecutive weeks ending in the week of 10 March 2025.
QList<WeeklyWordCount> weeksOf(const QList<qint64> &words)
{
    QList<WeeklyWordCount> weeks;
    const QDate last(2025, 3, 10);
    // Counts back from the last week in steps of seven days. With three values, index 0 lies 14
    // days back on 24 February and index 2 on 10 March itself. An empty list gives no weeks.
    for (qsizetype index = 0; index < words.size(); ++index)
        weeks.append(
                {iso.startOfDay(last.addDays(-7 * (words.size() - 1 - index))), words.at(index)});
    return weeks;
}

} // namespace

class TestWeeklyChartModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<QList<qint64>>("words");
        // An empty text stands for "no change to show", which figures() also expects from
        // hasDelta().
        QTest::addColumn<QString>("delta");
        QTest::addColumn<qint64>("average");
        QTest::addColumn<qint64>("maxValue");
        QTest::addColumn<qint64>("thisWeek");

        const qint64 largest = std::numeric_limits<qint64>::max();
        // One more than 8 is 12.5 %, rounded to 13; the next row shows the same half rounded away
        // from zero on the negative side. The average of 8.5 becomes 8.
        QTest::newRow("8 → 9") << QList<qint64>{8, 9} << "+13" << qint64(8) << qint64(9)
                               << qint64(9);
        QTest::newRow("8 → 7") << QList<qint64>{8, 7} << "-13" << qint64(7) << qint64(8)
                               << qint64(7);
        QTest::newRow("200 → 0") << QList<qint64>{200, 0} << "-100" << qint64(100) << qint64(200)
                                 << qint64(0);
        // No change still gets a sign and a text, unlike the rows where no percentage exists.
        QTest::newRow("5 → 5") << QList<qint64>{5, 5} << "+0" << qint64(5) << qint64(5)
                               << qint64(5);
        QTest::newRow("3 → 4") << QList<qint64>{3, 4} << "+33" << qint64(3) << qint64(4)
                               << qint64(4);
        // A change from 0 to 12 has no percentage, so the text stays empty, though the empty week
        // still counts in the average: 21 / 3 = 7.
        QTest::newRow("previous week without words")
                << QList<qint64>{9, 0, 12} << "" << qint64(7) << qint64(12) << qint64(12);
        QTest::newRow("one week") << QList<qint64>{40} << "" << qint64(40) << qint64(40)
                                  << qint64(40);
        // From 6 to 2 is -66.7 %, rounded to -67, while the average 15 / 8 = 1.875 is cut to 1.
        QTest::newRow("15 words over 8 weeks, the fraction dropped")
                << QList<qint64>{0, 3, 0, 4, 0, 0, 6, 2} << "-67" << qint64(1) << qint64(6)
                << qint64(2);
        QTest::newRow("no weeks") << QList<qint64>{} << "" << qint64(0) << qint64(1) << qint64(0);
        QTest::newRow("eight empty weeks")
                << QList<qint64>(8, 0) << "" << qint64(0) << qint64(1) << qint64(0);
        // The two weeks add up to 2^63, one more than a qint64 holds, yet the average must come
        // out as 2^62. The percentage does not fit and is left out instead of showing a wrapped
        // number.
        QTest::newRow("a change too large for 64 bits")
                << QList<qint64>{1, largest} << "" << (qint64(1) << 62) << largest << largest;
    }

    void figures()
    {
        QFETCH(QList<qint64>, words);
        QFETCH(QString, delta);
        QFETCH(qint64, average);
        QFETCH(qint64, maxValue);
        QFETCH(qint64, thisWeek);

        WeeklyChartModel model;
        model.setWeeks(weeksOf(words), iso);
        QCOMPARE(model.rowCount(), words.size());
        QCOMPARE(model.deltaText(), delta);
        QCOMPARE(model.hasDelta(), !delta.isEmpty());
        QCOMPARE(model.average(), average);
        QCOMPARE(model.maxValue(), maxValue);
        QCOMPARE(model.thisWeek(), thisWeek);
    }

    void barsAndAverageLine()
    {
        WeeklyChartModel model;
        // The sum is 3012, and 3012 / 5 = 602.4 gives the average of 602 used below.
        model.setWeeks(weeksOf({0, 4, 8, 1000, 2000}), iso);
        QCOMPARE(model.chartHeight(), 110.0);
        // Largest week fills the area, half of it half, an empty week stays 2 high.
        QCOMPARE(model.barHeight(4), 110.0);
        QCOMPARE(model.barHeight(3), 55.0);
        QCOMPARE(model.barHeight(0), 2.0);
        QCOMPARE(model.barHeight(1), 2.0); // 0.22, raised to 2
        QCOMPARE(model.average(), qint64(602));
        // The line is placed from the average without its fraction, on the same scale as the bars:
        // about 33.1 of 110.
        QCOMPARE(model.averageOffset(), 110.0 * 602 / 2000);
        QCOMPARE(model.averageText(), QStringLiteral("602"));
        QCOMPARE(model.thisWeekText(), QStringLiteral("2.000"));

        // Only the last week is the current one.
        QList<bool> current;
        for (int row = 0; row < model.rowCount(); ++row)
            current.append(model.data(model.index(row), WeeklyChartModel::CurrentRole).toBool());
        QCOMPARE(current, (QList<bool>{false, false, false, false, true}));

        // Set up after the weeks are in place, so it counts just the signals of the height change.
        QSignalSpy heights(&model, &WeeklyChartModel::dataChanged);
        model.setChartHeight(220);
        // One signal covers the bars together, not one for each of the five rows.
        QCOMPARE(heights.size(), 1);
        QCOMPARE(model.data(model.index(3), WeeklyChartModel::BarHeightRole).toDouble(), 110.0);
        QCOMPARE(model.averageOffset(), 220.0 * 602 / 2000);
    }

    void emptyListRestsTheAverageOnTheBottom()
    {
        WeeklyChartModel model;
        model.setWeeks({}, iso);
        // The average is 0 and the largest week counts as 1, so the line lies at 0 and not at an
        // undefined height.
        QCOMPARE(model.averageOffset(), 0.0);
        QCOMPARE(model.thisWeekText(), QStringLiteral("0"));
        QCOMPARE(model.averageText(), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestWeeklyChartModel)
#include "TestWeeklyChartModel.moc"
