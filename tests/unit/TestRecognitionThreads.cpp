/*
 * Checks how many threads recognition gets, in three stages: counting physical cores among the
 * allowed cpus, reducing that count by the machine's load, and the combined result on the machine
 * running the test. The first two stages take their inputs as arguments, so their tables give the
 * same results everywhere.
 */
#include "core/stt/RecognitionThreads.h"

#include <QMap>
#include <QTest>
#include <QThread>

class TestRecognitionThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsPhysicalCoresAmongTheAllowedCpus_data()
    {
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<QStringList>("siblings"); // the list of cpu N at index N
        QTest::addColumn<int>("expected");

        QTest::newRow("one thread per core")
                << QList<int>{0, 1, 2, 3} << QStringList{"0", "1", "2", "3"} << 4;
        // Cpus of one core carry the same sibling list, so distinct lists count the cores: "0,2"
        // and "1,3" make two. The range form "0-1" in the next row works alike.
        QTest::newRow("two threads per core, siblings apart")
                << QList<int>{0, 1, 2, 3} << QStringList{"0,2", "1,3", "0,2", "1,3"} << 2;
        QTest::newRow("two threads per core, siblings side by side")
                << QList<int>{0, 1, 2, 3} << QStringList{"0-1", "0-1", "2-3", "2-3"} << 2;
        // Cpus 0 and 3 belong to different cores, so both count although their siblings aren't
        // allowed. In the next row 1 and 3 share a core and count once.
        QTest::newRow("only one thread of a core allowed")
                << QList<int>{0, 3} << QStringList{"0,2", "1,3", "0,2", "1,3"} << 2;
        QTest::newRow("both threads of one core allowed")
                << QList<int>{1, 3} << QStringList{"0,2", "1,3", "0,2", "1,3"} << 1;
        QTest::newRow("no topology") << QList<int>{0, 1, 2} << QStringList{"", "", ""} << 3;
    }

    void countsPhysicalCoresAmongTheAllowedCpus()
    {
        QFETCH(QList<int>, allowed);
        QFETCH(QStringList, siblings);
        QFETCH(int, expected);
        // The lambda supplies the sibling lists, so nothing is read from the running machine.
        QCOMPARE(RecognitionThreads::physicalCores(allowed,
                                                   [&](int cpu) { return siblings.value(cpu); }),
                 expected);
    }

    void leavesTheBusyCoresAlone_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("logical");
        QTest::addColumn<double>("load");
        QTest::addColumn<int>("expected");

        QTest::newRow("idle") << 15 << 15 << 0.3 << 15;
        // The busy rows fit cores × (1 − load / logical): 8 × (1 − 4/16) gives 6. Under overload
        // the result doesn't drop below four, or below the number of cores if that is smaller, and
        // it is at least 1 even for zero cores.
        QTest::newRow("half busy") << 16 << 16 << 8.0 << 8;
        QTest::newRow("two threads a core, half busy") << 8 << 16 << 8.0 << 4;
        QTest::newRow("two threads a core, a quarter busy") << 8 << 16 << 4.0 << 6;
        QTest::newRow("overloaded: whisper.cpp's four") << 15 << 15 << 40.0 << 4;
        QTest::newRow("small and overloaded: all cores") << 2 << 4 << 10.0 << 2;
        QTest::newRow("no topology read") << 0 << 0 << 0.0 << 1;
    }

    void leavesTheBusyCoresAlone()
    {
        QFETCH(int, cores);
        QFETCH(int, logical);
        QFETCH(double, load);
        QFETCH(int, expected);
        QCOMPARE(RecognitionThreads::forLoad(cores, logical, load), expected);
    }

    void thisMachineGetsAtLeastOneAndNoMoreThanItsCpus()
    {
        // The load can change between the two calls, so only bounds are checked, not an exact
        // count.
        QVERIFY(RecognitionThreads::count() >= 1);
        QVERIFY(RecognitionThreads::count() <= QThread::idealThreadCount());
    }
};

QTEST_GUILESS_MAIN(TestRecognitionThreads)
#include "TestRecognitionThreads.moc"
