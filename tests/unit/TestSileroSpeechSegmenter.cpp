#include "platform/engines/SileroSpeechSegmenter.h"

#include <QTest>

#include <vector>

namespace {

// Windows of 512 samples (32 ms at 16 kHz), eight to a 4096-sample chunk as the model gives them.
constexpr int windowSamples = 512;
constexpr int windowsPerChunk = 8;

// "9*30 1*24": 30 windows of probability 0.9, then 24 of 0.1.
std::vector<float> probabilities(const QString &pattern)
{
    std::vector<float> values;
    for (const QString &run : pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = run.split(QLatin1Char('*'));
        values.insert(values.end(), parts.value(1, QStringLiteral("1")).toInt(),
                      parts[0].toFloat() / 10.0f);
    }
    return values;
}

// The events in the order the chunks report them, as "start@<chunk>" / "end@<chunk>".
QStringList events(const std::vector<float> &values)
{
    const SileroSpeechSegmenter segmenter;
    SileroStreamState state;
    QStringList reported;
    for (std::size_t first = 0, chunk = 0; first < values.size();
         first += windowsPerChunk, ++chunk) {
        const int count = int(std::min<std::size_t>(windowsPerChunk, values.size() - first));
        const SileroChunkResult result =
                segmenter.advance(state, values.data() + first, count, windowSamples);
        state = result.state;
        if (result.event == SileroVadEvent::speechStart)
            reported << QStringLiteral("start@%1").arg(chunk);
        else if (result.event == SileroVadEvent::speechEnd)
            reported << QStringLiteral("end@%1").arg(chunk);
    }
    return reported;
}

} // namespace

class TestSileroSpeechSegmenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsFollowTheDefaults_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        // 0.75 s of silence is 23.4 windows: the end comes with the 24th quiet window.
        QTest::newRow("speech then silence")
                << QStringLiteral("9*16 1*23 1*9")
                << QStringList{QStringLiteral("start@0"), QStringLiteral("end@4")};
        QTest::newRow("one window short of the silence")
                << QStringLiteral("9*8 1*23") << QStringList{QStringLiteral("start@0")};
        // Between the release level (0.70) and the threshold (0.85) speech neither starts nor ends.
        QTest::newRow("undecided level") << QStringLiteral("8*40") << QStringList{};
        QTest::newRow("undecided level keeps speech")
                << QStringLiteral("9*8 8*40") << QStringList{QStringLiteral("start@0")};
        QTest::newRow("loud window restarts the silence")
                << QStringLiteral("9*8 1*20 9*1 1*20") << QStringList{QStringLiteral("start@0")};
        // Under 0.15 s (4.7 windows) is a blip: it ends without an end of speech.
        QTest::newRow("blip") << QStringLiteral("1*4 9*4 1*32")
                              << QStringList{QStringLiteral("start@0")};
        // After 14 s of speech, 0.098 s (4 windows) of silence ends it.
        QTest::newRow("long speech ends sooner")
                << QStringLiteral("9*440 1*4 1*4")
                << QStringList{QStringLiteral("start@0"), QStringLiteral("end@55")};
        QTest::newRow("speech again after an end")
                << QStringLiteral("9*8 1*24 9*8")
                << QStringList{QStringLiteral("start@0"), QStringLiteral("end@3"),
                               QStringLiteral("start@4")};
    }

    void eventsFollowTheDefaults()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QCOMPARE(events(probabilities(pattern)), expected);
    }
};

QTEST_GUILESS_MAIN(TestSileroSpeechSegmenter)
#include "TestSileroSpeechSegmenter.moc"
