/*
 * Feeds constant buffers of known level at chosen times to SilenceDetector, then to
 * RMSVoiceActivityDetector, which adds a configured action delivered on the main thread. Time
 * comes from the tests and not from a real clock, so timeouts of seconds are covered without
 * waiting. A stretch of quiet counts from its first quiet buffer, and a loud buffer ends it.
 */
#include "core/audio/RMSVoiceActivityDetector.h"

#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

using Clock = SilenceDetector::Clock;

// A 16 kHz mono buffer of 1600 frames, every sample `value` (so its level is |value|).
AudioBuffer constantBuffer(float value)
{
    AudioBuffer buffer({16000.0, 1}, 1600);
    std::fill_n(buffer.channelData(0), 1600, value);
    buffer.setFrameLength(1600);
    return buffer;
}

// Turns seconds into a time point counted from the clock's epoch; fractions below one clock tick
// are cut off.
Clock::time_point at(double seconds)
{
    return Clock::time_point()
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

class TestRMSVoiceActivityDetector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silenceDetector_data()
    {
        // Buffers as "level@seconds"; the results the detector gives for them, in order.
        QTest::addColumn<QStringList>("buffers");
        QTest::addColumn<QString>("results");
        // Exactly 3.0 s of quiet isn't enough, the timeout has to be exceeded. From 3.1 s on, each
        // further quiet buffer reports again.
        QTest::newRow("quiet from the start")
                << QStringList{"0@0", "0@1.5", "0@3.0", "0@3.1", "0@3.2"}
                << QStringLiteral("----++");
        // The new stretch starts at the quiet buffer at 3.1 s, not at the loud one at 3.0 s: 6.1 s
        // is still no report, 6.2 s is one.
        QTest::newRow("loud buffer restarts the count")
                << QStringList{"0@0", "0@2.9", "0.5@3.0", "0@3.1", "0@6.1", "0@6.2"}
                << QStringLiteral("------+");
        // The buffer at 9 s is as loud as the threshold and so ends the stretch begun at 5 s,
        // though four seconds have passed. The next stretch runs from 10 s to 13.01 s.
        QTest::newRow("level equal to the threshold is loud")
                << QStringList{"0.01@0", "0.01@4", "0@5", "0.01@9", "0@10", "0@13.01"}
                << QStringLiteral("------+");
        QTest::newRow("just under the threshold is quiet")
                << QStringList{"0.0099@0", "0.0099@3.01"} << QStringLiteral("--+");
    }

    void silenceDetector()
    {
        QFETCH(QStringList, buffers);
        QFETCH(QString, results);
        SilenceDetector detector{0.01f, 3.0, std::nullopt};
        QString actual = QStringLiteral("-"); // the column starts before the first buffer
        for (const QString &entry : buffers) {
            const QStringList parts = entry.split(QLatin1Char('@'));
            actual += detector.process(constantBuffer(parts[0].toFloat()), at(parts[1].toDouble()))
                    ? QLatin1Char('+')
                    : QLatin1Char('-');
        }
        QCOMPARE(actual, results);
    }

    void bufferWithoutSamplesIsQuiet()
    {
        SilenceDetector detector{0.01f, 3.0, std::nullopt};
        QCOMPARE(SilenceDetector::level(AudioBuffer()), 0.0f);
        // A buffer without samples has level 0 and begins a quiet stretch like any other, so the
        // one at 3.5 s is past the timeout.
        QVERIFY(!detector.process(AudioBuffer(), at(0)));
        QVERIFY(detector.process(AudioBuffer({16000.0, 1}, 16), at(3.5)));
    }

    void reportsOnTheMainThreadOncePerQuietBuffer()
    {
        double now = 0.0;
        // The detector reads its time from `now`, which is written on the worker thread. Each
        // worker is waited for before the next one starts, so there is no concurrent access.
        RMSVoiceActivityDetector detector([&now] { return at(now); });
        QVERIFY(detector.isAvailable());
        int reports = 0;
        detector.configure(0.01f, 3.0, true, [&] {
            QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
            ++reports;
        });
        auto processOnAudioThread = [&](double seconds, float level) {
            QThread *thread = QThread::create([&, seconds, level] {
                now = seconds;
                detector.process(constantBuffer(level));
            });
            thread->start();
            thread->wait();
            delete thread;
        };

        // Quiet begins at 0 s, so the buffers at 3.5 s and 3.6 s each queue one report.
        processOnAudioThread(0.0, 0.0f);
        processOnAudioThread(3.5, 0.0f);
        processOnAudioThread(3.6, 0.0f);
        QCOMPARE(reports, 0); // delivered through the main thread's event loop
        QTRY_COMPARE(reports, 2);

        // A new recording does not inherit the quiet stretch of the last one.
        detector.beginRecording();
        // If the old stretch still counted, the buffer at 10 s would report at once. The loud
        // buffer at 13.5 s then ends the new stretch, so 16 s begins another one.
        processOnAudioThread(10.0, 0.0f);
        processOnAudioThread(12.0, 0.0f);
        processOnAudioThread(13.5, 0.5f);
        processOnAudioThread(16.0, 0.0f);
        // Runs the event loop, so that a report queued by mistake would arrive before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(reports, 2);

        // A new configuration replaces the threshold, timeout and action.
        int newReports = 0;
        detector.configure(0.6f, 1.0, false, [&] { ++newReports; });
        // Level 0.5 was loud for the old threshold of 0.01 but is quiet for 0.6, and 1.5 s exceeds
        // only the new timeout. The old action's count stays at 2.
        processOnAudioThread(20.0, 0.5f);
        processOnAudioThread(21.5, 0.5f);
        QTRY_COMPARE(newReports, 1);
        QCOMPARE(reports, 2);
    }
};

QTEST_GUILESS_MAIN(TestRMSVoiceActivityDetector)
#include "TestRMSVoiceActivityDetector.moc"
