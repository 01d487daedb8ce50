// The record button of the dashboard's title bars over a state and two operations of its own.
#include "app/LiveRecordingPill.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Each case works on a fresh pill whose three operations are lambdas over this object. A test
// steers the pill through m_state and sees what it asked for in m_calls, so no real recording
// takes part.
class TestLiveRecordingPill : public QObject
{
    Q_OBJECT

private:
    // Read by the first operation whenever the pill asks for it. Assigning it does not tell the
    // pill, which is why the cases go through setState().
    RecordingState m_state;
    QStringList m_calls;
    // Declared after m_state and m_calls, so it is destroyed before them. Its operations capture
    // this and use both members.
    std::unique_ptr<LiveRecordingPill> m_pill;

    // The assignment comes first because refresh() has to find the new state when it asks for it.
    void setState(const RecordingState &state)
    {
        m_state = state;
        m_pill->refresh();
    }

private Q_SLOTS:
    void init()
    {
        m_state = RecordingState::idle();
        m_calls.clear();
        m_pill = std::make_unique<LiveRecordingPill>(LiveRecordingPill::Operations{
                [this] { return m_state; },
                [this](std::optional<DictationStyle> style) -> QCoro::Task<> {
                    // The two texts differ so that a start carrying a style would fail the
                    // comparison with "start".
                    m_calls.append(style ? QStringLiteral("start with a style")
                                         : QStringLiteral("start"));
                    co_return;
                },
                [this]() -> QCoro::Task<> {
                    m_calls.append(QStringLiteral("stop"));
                    co_return;
                },
        });
    }

    void looksAndClicks_data()
    {
        QTest::addColumn<RecordingState>("state");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("helpKey");
        QTest::addColumn<QStringList>("calls");

        const QString stop = QStringLiteral("dashboard.record.stop.help");
        const QString start = QStringLiteral("dashboard.record.start.help");
        QTest::newRow("idle") << RecordingState::idle() << false << "mic.fill" << start
                              << QStringList{"start"};
        // Of the four active states only this one leads to a call. The other three look the same
        // but expect an empty list, since a stop applies to a running recording alone.
        QTest::newRow("recording") << RecordingState::recording(QDateTime::currentDateTime())
                                   << true << "stop.fill" << stop << QStringList{"stop"};
        QTest::newRow("transcribing")
                << RecordingState::transcribing() << true << "stop.fill" << stop << QStringList{};
        QTest::newRow("processing")
                << RecordingState::processing() << true << "stop.fill" << stop << QStringList{};
        QTest::newRow("injecting")
                << RecordingState::injecting() << true << "stop.fill" << stop << QStringList{};
        // The controller ignores a start outside idle; the pill still asks, without a style.
        QTest::newRow("error") << RecordingState::error(QStringLiteral("Mikrofon fehlt")) << false
                               << "mic.fill" << start << QStringList{"start"};
    }

    void looksAndClicks()
    {
        QFETCH(RecordingState, state);
        QFETCH(bool, active);
        QFETCH(QString, symbol);
        QFETCH(QString, helpKey);
        QFETCH(QStringList, calls);

        QSignalSpy looks(m_pill.get(), &LiveRecordingPill::lookChanged);
        setState(state);
        QCOMPARE(m_pill->isActive(), active);
        // The pill starts out idle, so only a state that looks different may signal. The error row
        // expects 0 because it shares symbol and help key with idle.
        QCOMPARE(looks.count(), active ? 1 : 0);
        QCOMPARE(m_pill->symbol(), symbol);
        QCOMPARE(m_pill->helpKey(), helpKey);

        m_pill->click();
        QVERIFY(m_calls.isEmpty()); // queued behind the click's own event
        // Runs the event loop for 20 ms so that the queued call can be delivered.
        QTest::qWait(20);
        QCOMPARE(m_calls, calls);
    }

    // The queued call reads the state when it runs, not when the click came.
    void stateAtRunTimeDecides()
    {
        // One click is made in idle and one while recording, but both calls run in transcribing,
        // where neither a start nor a stop is made.
        m_pill->click();
        setState(RecordingState::recording(QDateTime::currentDateTime()));
        m_pill->click();
        setState(RecordingState::transcribing());
        QTest::qWait(20);
        QCOMPARE(m_calls, QStringList{});

        setState(RecordingState::idle());
        // Clicked in idle and run while recording, so the outcome is "stop" and not "start".
        m_pill->click();
        setState(RecordingState::recording(QDateTime::currentDateTime()));
        QTest::qWait(20);
        QCOMPARE(m_calls, QStringList{"stop"});
    }

    // A click goes on after the pill is gone (its page was rebuilt).
    void clickOutlivesThePill()
    {
        m_pill->click();
        // Destroys the pill while its call is still queued. The lambda that appends "start"
        // captured the test object, which lives on, so the call can still be recorded.
        m_pill.reset();
        QTest::qWait(20);
        QCOMPARE(m_calls, QStringList{"start"});
    }
};

QTEST_GUILESS_MAIN(TestLiveRecordingPill)
#include "TestLiveRecordingPill.moc"
