/*
 * Pins down what callers may rely on when they hand jobs to a serial worker: one job at a time in
 * the order queued, a drain that waits but gives up at its timeout, survival of a throwing job,
 * and a destructor that finishes the queue. Each test queues lambdas that record what happened and
 * then drains or destroys the worker before reading the plain results.
 */
#include "support/SerialWorker.h"

#include <QElapsedTimer>
#include <QList>
#include <QTest>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

class TestSerialWorker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsJobsOneAtATimeInOrder()
    {
        SerialWorker worker(QStringLiteral("test"));
        QList<int> order; // touched only by the worker until drained
        // Counts the jobs inside their body at this moment. A second job entering before the first
        // has left would raise it to 2 and set the flag.
        std::atomic<int> running = 0;
        std::atomic<bool> overlapped = false;
        for (int index = 0; index < 500; ++index) {
            worker.enqueue([&, index] {
                if (++running > 1)
                    overlapped = true;
                order.append(index);
                --running;
            });
        }
        // Draining must succeed before the list is read, because it is not protected by any lock.
        QVERIFY(worker.drain(10s));
        QVERIFY(!overlapped);
        QCOMPARE(order.size(), 500);
        for (int index = 0; index < 500; ++index)
            QCOMPARE(order.at(index), index);
    }

    void drainGivesUpAfterItsTimeout()
    {
        SerialWorker worker(QStringLiteral("test"));
        std::atomic<bool> release = false;
        worker.enqueue([&] {
            while (!release)
                std::this_thread::sleep_for(1ms);
        });
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!worker.drain(100ms));
        // 90 instead of 100 leaves room for timer granularity, and the upper bound only catches a
        // drain that ignores its timeout.
        QVERIFY(timer.elapsed() >= 90);
        QVERIFY(timer.elapsed() < 5000);
        // The job spins until this is set, so the next drain can succeed only afterwards.
        release = true;
        QVERIFY(worker.drain(10s));
        QVERIFY(worker.drain(0ms)); // nothing queued
    }

    void aThrowingJobDoesNotStopTheWorker()
    {
        SerialWorker worker(QStringLiteral("test"));
        std::atomic<bool> ran = false;
        worker.enqueue([] { throw std::runtime_error("boom"); });
        // Queued behind the throwing job, so it runs only if the exception did not end the
        // worker's thread.
        worker.enqueue([&] { ran = true; });
        QVERIFY(worker.drain(10s));
        QVERIFY(ran);
    }

    void destructionRunsWhatIsQueued()
    {
        // Shared with every job by value, so the counter lives as long as any job that uses it.
        auto count = std::make_shared<std::atomic<int>>(0);
        {
            // The inner scope ends right after queueing. With 1 ms per job, most of the 50 are
            // still waiting when the destructor starts.
            SerialWorker worker(QStringLiteral("test"));
            for (int index = 0; index < 50; ++index)
                worker.enqueue([count] {
                    std::this_thread::sleep_for(1ms);
                    ++*count;
                });
        }
        QCOMPARE(count->load(), 50);
    }
};

QTEST_GUILESS_MAIN(TestSerialWorker)
#include "TestSerialWorker.moc"
