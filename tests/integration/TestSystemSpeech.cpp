// The system voice through the session's Speech Dispatcher, heard on the output sink's monitor.

#include "AwaitTask.h"
#include "SinkMonitor.h"
#include "TestSoundServer.h"

#include "core/selection/read/SelectionSpeechError.h"
#include "core/selection/read/SystemSpeechProvider.h"
#include "platform/speech/QtSpeechSynthesizer.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Speaks sentences with the real engine and compares the end of each speak task with the sound
// measured at the monitor. The case setup checks the engine, starts the monitor and times this
// sentence once; a later test uses that time as its yardstick. Synthesizer and monitor live
// through the whole run, while each test and data row gets a new provider and an emptied monitor.
// The restart of the sound server comes last and has to start the monitor again.
const QString sentence = QStringLiteral("Eins, zwei, drei, vier, fünf.");

SelectionSpeechConfiguration withVoice(const QString &voice)
{
    SelectionSpeechConfiguration configuration;
    configuration.systemVoiceIdentifier = voice;
    return configuration;
}

// Tells a wait that was cut short by a stop or a newer utterance from one that failed for another
// reason.
bool endedWithCancellation(const TaskOutcome<Nothing> &outcome)
{
    return outcome.errorAs<CancellationError>().has_value();
}

} // namespace

class TestSystemSpeech : public QObject
{
    Q_OBJECT

private:
    QtSpeechSynthesizer m_synthesizer;
    // Works on m_synthesizer by reference, so it is declared after it and destroyed before it.
    std::unique_ptr<SystemSpeechProvider> m_provider;
    SinkMonitor m_monitor;

    // How long the sentence takes, said once.
    double m_sentenceSeconds = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(m_synthesizer.engineName(), QStringLiteral("speechd"));
        QVERIFY(m_monitor.start());
        m_provider = std::make_unique<SystemSpeechProvider>(m_synthesizer);
        const auto spoken = awaitTask(m_provider->speak(sentence, {}));
        QVERIFY2(spoken.succeeded(), qPrintable(spoken.errorText()));
        m_sentenceSeconds = spoken.seconds;
        // The stop and start test demands a share of this time; a sentence that ended almost at
        // once would make that check meaningless.
        QVERIFY(m_sentenceSeconds > 0.5);
    }

    void init()
    {
        m_provider = std::make_unique<SystemSpeechProvider>(m_synthesizer);
        m_monitor.clear();
    }

    void speaksUntilTheUtteranceHasBeenHeard_data()
    {
        QTest::addColumn<QString>("voice");

        QTest::newRow("default voice") << QString();
        // Not an error: the default voice speaks.
        QTest::newRow("unknown voice") << QStringLiteral("Keine solche Stimme");
    }

    void speaksUntilTheUtteranceHasBeenHeard()
    {
        QFETCH(QString, voice);
        const auto spoken =
                awaitTask(m_provider->speak(QStringLiteral("Hallo Welt"), withVoice(voice)));
        QVERIFY2(spoken.succeeded(), qPrintable(spoken.errorText()));
        QVERIFY(!m_provider->isWaiting());
        QVERIFY2(m_monitor.audibleSeconds() > 0.3,
                 qPrintable(QString::number(m_monitor.audibleSeconds())));
        // It returned at the end: nothing more comes.
        m_monitor.clear();
        // Listens for another 300 ms with an emptied monitor. Had the task ended before the sound
        // did, the rest of the utterance would show up here; 0.05 s is allowed for.
        QTest::qWait(300);
        QVERIFY2(m_monitor.audibleSeconds() < 0.05,
                 qPrintable(QString::number(m_monitor.audibleSeconds())));
    }

    void aSecondSpeakEndsTheFirst()
    {
        const auto first = startTask(m_provider->speak(sentence, {}));
        // The second speak must interrupt an utterance that is really under way, not one that is
        // still waiting to begin.
        QTRY_VERIFY(m_synthesizer.state() == SpeechSynthesizer::State::speaking);
        const auto second = startTask(m_provider->speak(QStringLiteral("Der zweite Satz."), {}));
        QTRY_VERIFY(first->done);
        QVERIFY(endedWithCancellation(first->outcome));
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 15000);
        QVERIFY2(second->outcome.succeeded(), qPrintable(second->outcome.errorText()));
    }

    // The stop of each utterance is reported late, after the next one was started: none of
    // those reports may end a later wait, and every wait ends.
    void quickStopsAndStartsLeaveOnlyTheLastSpeaking()
    {
        QList<std::shared_ptr<RunningTask<void>>> tasks;
        QElapsedTimer clock;
        qint64 lastStarted = 0;
        clock.start();
        for (int round = 0; round < 20; ++round) {
            m_provider->stop();
            // Overwritten in each round, so after the loop it holds the start of the twentieth
            // utterance, the one that is timed.
            lastStarted = clock.elapsed();
            tasks.append(startTask(m_provider->speak(sentence, {})));
            // The pauses run through 0, 15, 30 and 45 ms, so the next stop meets the utterance at
            // different stages of its start. Round 6, for example, waits 6 % 4 * 15 = 30 ms.
            QTest::qWait(round % 4 * 15);
        }
        QTRY_VERIFY_WITH_TIMEOUT(tasks.constLast()->done, 20000);
        const double lastSeconds = (clock.elapsed() - lastStarted) / 1000.0;
        QVERIFY2(tasks.constLast()->outcome.succeeded(),
                 qPrintable(tasks.constLast()->outcome.errorText()));
        // A late stop report that ended the last wait could still look like success, but it would
        // come too soon. With a sentence measured at 2.0 s, the last one must take more than 1.4
        // s.
        QVERIFY2(lastSeconds > m_sentenceSeconds * 0.7,
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(lastSeconds).arg(m_sentenceSeconds)));
        // Leaves out the last of the 20 tasks: indexes 0 to 18 were interrupted and must say so.
        for (qsizetype index = 0; index + 1 < tasks.size(); ++index) {
            QVERIFY(tasks.at(index)->done);
            QVERIFY(endedWithCancellation(tasks.at(index)->outcome));
        }
        QVERIFY(!m_provider->isWaiting());
    }

    void stopWhileIdleChangesNothing()
    {
        int changes = 0;
        connect(&m_synthesizer, &SpeechSynthesizer::stateChanged, this, [&changes] { ++changes; });
        m_provider->stop();
        // Gives a state change that is reported with a delay the time to arrive before the count
        // is checked.
        QTest::qWait(300);
        QCOMPARE(changes, 0);
        QCOMPARE(m_synthesizer.state(), SpeechSynthesizer::State::ready);
        QVERIFY(!m_provider->isWaiting());
        disconnect(&m_synthesizer, &SpeechSynthesizer::stateChanged, this, nullptr);
    }

    void blankTextIsNotSpoken_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QString();
        QTest::newRow("white space and line breaks") << QStringLiteral(" \n\t \u2003");
    }

    void blankTextIsNotSpoken()
    {
        QFETCH(QString, text);
        const auto spoken = awaitTask(m_provider->speak(text, {}));
        QCOMPARE(spoken.errorAs<SelectionSpeechError>(), SelectionSpeechError::emptyText());
        QTest::qWait(200);
        // Exactly zero can be asked for because init emptied the monitor and nothing was spoken
        // since.
        QCOMPARE(m_monitor.audibleSeconds(), 0.0);
    }

    // The speech service starts afresh after the sound server did; the engine connects again.
    void speaksAgainAfterTheSoundServerRestarted()
    {
        QVERIFY(TestSoundServer::kill());
        QTRY_VERIFY_WITH_TIMEOUT(TestSoundServer::answers(), 10000);
        // An answering server is not enough: the pause lets the rest of the sound setup settle
        // before the monitor is started on the new server.
        QTest::qWait(500);
        QVERIFY(m_monitor.start());
        const auto spoken = awaitTask(m_provider->speak(QStringLiteral("Wieder da."), {}));
        QVERIFY2(spoken.succeeded(), qPrintable(spoken.errorText()));
        QVERIFY(m_monitor.audibleSeconds() > 0.2);
    }
};

// No window or clipboard is needed, so a core application with its event loop is enough.
QTEST_GUILESS_MAIN(TestSystemSpeech)
#include "TestSystemSpeech.moc"
