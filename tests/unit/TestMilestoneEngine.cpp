/*
 * Checks the arithmetic of the word milestones: the fixed ladder, the short label of a count, and
 * where a count stands between two thresholds. MilestoneEngine is called without an object and the
 * tests share no state, so they can run in any order. Two of them take their cases from the _data
 * slot of the same name, which Qt Test runs first and then calls the test once for each row.
 */
#include "core/stats/MilestoneEngine.h"

#include <QTest>

class TestMilestoneEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ladder()
    {
        QCOMPARE(MilestoneEngine::thresholds(),
                 (QList<qint64>{1000, 10000, 25000, 50000, 100000, 250000, 1000000}));
        QStringList labels;
        for (const Milestone &milestone : MilestoneEngine::all()) {
            labels.append(milestone.label);
            // The threshold doubles as the identity, so two milestones may never share one.
            QCOMPARE(milestone.id(), milestone.threshold);
        }
        QCOMPARE(labels, QStringList({"1k", "10k", "25k", "50k", "100k", "250k", "1M"}));
    }

    // Thousands and millions are cut off, never rounded: 999,999 gives "999k", as rounding up
    // would claim a milestone not yet reached. Counts below 1,000 are written out, and so are
    // negative ones of any size, hence "-5000" and not "-5k".
    void label_data()
    {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<QString>("label");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999");
        QTest::newRow("1,000") << qint64(1000) << QStringLiteral("1k");
        QTest::newRow("1,999") << qint64(1999) << QStringLiteral("1k");
        QTest::newRow("25,000") << qint64(25000) << QStringLiteral("25k");
        QTest::newRow("999,999") << qint64(999999) << QStringLiteral("999k");
        QTest::newRow("1,000,000") << qint64(1000000) << QStringLiteral("1M");
        QTest::newRow("2,500,000") << qint64(2500000) << QStringLiteral("2M");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0");
        QTest::newRow("-5") << qint64(-5) << QStringLiteral("-5");
        QTest::newRow("-5,000") << qint64(-5000) << QStringLiteral("-5000");
    }

    void label()
    {
        QFETCH(qint64, words);
        QFETCH(QString, label);
        QCOMPARE(MilestoneEngine::label(words), label);
    }

    void progress_data()
    {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<int>("reachedCount");
        QTest::addColumn<int>("nextIndex"); // -1: none
        QTest::addColumn<qint64>("previousThreshold");
        QTest::addColumn<qint64>("nextThreshold"); // -1: none
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<double>("segmentProgress");
        // A negative count is read as zero, so the full 1,000 words remain and not 1,005.
        QTest::newRow("-5") << qint64(-5) << qint64(0) << 0 << 0 << qint64(0) << qint64(1000)
                            << qint64(1000) << 0.0;
        QTest::newRow("999") << qint64(999) << qint64(999) << 0 << 0 << qint64(0) << qint64(1000)
                             << qint64(1) << 0.999;
        // Standing exactly on a threshold counts as reached, and the segment starts again at 0
        // towards the next one.
        QTest::newRow("1,000") << qint64(1000) << qint64(1000) << 1 << 1 << qint64(1000)
                               << qint64(10000) << qint64(9000) << 0.0;
        // Progress is measured within the segment: (5,500 - 1,000) / (10,000 - 1,000) = 0.5.
        QTest::newRow("5,500") << qint64(5500) << qint64(5500) << 1 << 1 << qint64(1000)
                               << qint64(10000) << qint64(4500) << 0.5;
        QTest::newRow("250,000") << qint64(250000) << qint64(250000) << 6 << 6 << qint64(250000)
                                 << qint64(1000000) << qint64(750000) << 0.0;
        // After the last threshold there is no next one: nothing remains, the segment counts as
        // full, and the previous threshold stays at 1,000,000 however far the count goes.
        QTest::newRow("1,000,000") << qint64(1000000) << qint64(1000000) << 7 << -1
                                   << qint64(1000000) << qint64(-1) << qint64(0) << 1.0;
        QTest::newRow("5,000,000") << qint64(5000000) << qint64(5000000) << 7 << -1
                                   << qint64(1000000) << qint64(-1) << qint64(0) << 1.0;
    }

    void progress()
    {
        QFETCH(qint64, words);
        const MilestoneProgress progress = MilestoneEngine::progress(words);
        QCOMPARE(progress.milestones, MilestoneEngine::all());
        QTEST(progress.current, "current");
        QTEST(progress.reachedCount, "reachedCount");
        // The optional is empty once everything is reached; -1 stands for that in the table, as no
        // index or threshold is negative.
        QTEST(progress.nextIndex.value_or(-1), "nextIndex");
        QTEST(progress.previousThreshold, "previousThreshold");
        QTEST(progress.nextThreshold.value_or(-1), "nextThreshold");
        QTEST(progress.remaining, "remaining");
        // Qt compares doubles with a relative tolerance, so 0.999 need not match to the last bit.
        QTEST(progress.segmentProgress, "segmentProgress");
    }
};

QTEST_GUILESS_MAIN(TestMilestoneEngine)
#include "TestMilestoneEngine.moc"
