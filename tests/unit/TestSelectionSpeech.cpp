// The speech service's dispatch by the stored provider, and the system voice's rate mapping.

#include "AwaitTask.h"

#include "core/selection/read/SelectionSpeechService.h"
#include "core/selection/read/SystemSpeechProvider.h"
#include "models/SelectionSettings.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A voice that only notes what it was asked to do.
class NotingVoice : public SelectionSpeechServicing
{
public:
    QStringList spoken;
    int stops = 0;

    // Finishes without waiting for anything. The text is taken by value, so the coroutine owns it
    // whatever happens to the caller's string; configuration and token are ignored.
    QCoro::Task<> speak(QString text, SelectionSpeechConfiguration, CancellationToken) override
    {
        spoken.append(text);
        co_return;
    }
    void stop() override { ++stops; }
};

} // namespace

class TestSelectionSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The stored scale runs from 90 to 320 and maps linearly onto 0.35 to 0.65. Values outside it
    // are clamped, so 50 gives the same rate as 90.
    void mapsTheStoredRateToTheUtteranceRate_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("utterance");

        QTest::newRow("slowest") << 90.0 << 0.35;
        QTest::newRow("below the scale") << 50.0 << 0.35;
        QTest::newRow("fastest") << 320.0 << 0.65;
        QTest::newRow("above the scale") << 400.0 << 0.65;
        // (185 - 90) / 230 = 0.413043 of the way, times 0.3 and plus 0.35 gives 0.473913.
        QTest::newRow("default") << 185.0 << 0.473913;
        // Zero, negative values and NaN are treated as no setting at all. Clamping them would give
        // the slowest rate, 0.35, instead.
        QTest::newRow("zero counts as the default") << 0.0 << 0.473913;
        QTest::newRow("negative counts as the default") << -20.0 << 0.473913;
        QTest::newRow("not a number counts as the default") << qQNaN() << 0.473913;
    }

    // Checks both steps in a row: an utterance rate of 0.35 becomes (0.35 - 0.5) * 2 = -0.3 for
    // the synthesizer, and 0.65 becomes 0.3. The tolerance is needed because the rate is a float.
    void mapsTheStoredRateToTheUtteranceRate()
    {
        QFETCH(double, stored);
        QFETCH(double, utterance);
        const float rate = SystemSpeechProvider::utteranceRate(stored);
        QVERIFY2(std::abs(rate - utterance) < 1e-5, qPrintable(QString::number(rate, 'f', 7)));
        // The synthesizer's scale has its normal speed at 0, where the utterance rate has 0.5.
        QVERIFY(std::abs(SystemSpeechProvider::synthesizerRate(rate) - (utterance - 0.5) * 2)
                < 1e-5);
    }

    // Blanks around the stored name are ignored but its case is not, so "ElevenLabs" goes to the
    // system voice just like an unknown name.
    void speaksWithTheStoredProvider_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("elevenLabs");

        QTest::newRow("elevenlabs with blanks") << QStringLiteral(" elevenlabs ") << true;
        QTest::newRow("capitalised") << QStringLiteral("ElevenLabs") << false;
        QTest::newRow("unknown") << QStringLiteral(" foo ") << false;
        QTest::newRow("system") << QStringLiteral("system") << false;
    }

    void speaksWithTheStoredProvider()
    {
        QFETCH(QString, stored);
        QFETCH(bool, elevenLabs);
        QTemporaryDir folder;
        SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
        // Written under the raw key and read back through SelectionSettings, so the test covers
        // the path from the stored text to the voice chosen.
        store.setValue(QStringLiteral("selection_read_provider"), stored);
        NotingVoice system;
        NotingVoice eleven;
        // The voices are declared before the service and therefore outlive it.
        SelectionSpeechService service(system, eleven);

        const auto spoken = awaitTask(service.speak(
                QStringLiteral("Hallo"), SelectionSettings(store).speechConfiguration()));
        QVERIFY(spoken.succeeded());
        // Both lists are compared, which shows that the text reached one voice once and the other
        // not at all.
        QCOMPARE(eleven.spoken, elevenLabs ? QStringList{QStringLiteral("Hallo")} : QStringList());
        QCOMPARE(system.spoken, elevenLabs ? QStringList() : QStringList{QStringLiteral("Hallo")});
    }

    // Stopping does not depend on the stored provider or on anything having been spoken: each
    // voice is told once.
    void stopReachesBothProviders()
    {
        NotingVoice system;
        NotingVoice eleven;
        SelectionSpeechService service(system, eleven);
        service.stop();
        QCOMPARE(system.stops, 1);
        QCOMPARE(eleven.stops, 1);
    }
};

QTEST_GUILESS_MAIN(TestSelectionSpeech)
#include "TestSelectionSpeech.moc"
