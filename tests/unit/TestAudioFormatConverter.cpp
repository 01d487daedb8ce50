#include "platform/audio/AudioFormatConverter.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Interleaved frames of a sine per channel (the right channel in phase, or silent).
std::vector<float> tone(double rate, int channels, quint32 frames, quint64 firstFrame,
                        double frequency, bool rightSilent)
{
    std::vector<float> samples(std::size_t(frames) * channels);
    for (quint32 frame = 0; frame < frames; ++frame) {
        const float value = float(
                0.5
                * std::sin(2.0 * std::numbers::pi * frequency * double(firstFrame + frame) / rate));
        for (int channel = 0; channel < channels; ++channel)
            samples[std::size_t(frame) * channels + channel] =
                    (channel == 1 && rightSilent) ? 0.0f : value;
    }
    return samples;
}

} // namespace

class TestAudioFormatConverter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tapBuffersBecomeMonoAtSixteenKilohertz_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<quint32>("capacity");
        QTest::newRow("48 kHz stereo") << 48000.0 << 2 << 1365u;
        QTest::newRow("44.1 kHz stereo") << 44100.0 << 2 << 1486u;
        QTest::newRow("16 kHz mono") << 16000.0 << 1 << 4096u;
    }

    void tapBuffersBecomeMonoAtSixteenKilohertz()
    {
        QFETCH(double, rate);
        QFETCH(int, channels);
        QFETCH(quint32, capacity);
        const AudioFormat target{16000.0, 1};
        auto converter = AudioFormatConverter::create({rate, channels}, target);
        QVERIFY(converter);
        QCOMPARE(converter->outputCapacity(4096), capacity);

        // Two seconds of 4096-frame buffers: every buffer fits its capacity, nothing is lost
        // beyond the resampler's own delay (under 50 ms), and the tone keeps its frequency.
        const int buffers = int(std::ceil(2.0 * rate / 4096));
        std::vector<float> output;
        for (int index = 0; index < buffers; ++index) {
            const std::vector<float> input =
                    tone(rate, channels, 4096, quint64(index) * 4096, 440.0, false);
            AudioBuffer converted(target, converter->outputCapacity(4096));
            QVERIFY(converter->convert(input.data(), 4096, converted));
            QVERIFY(converted.frameLength() <= capacity);
            output.insert(output.end(), converted.channelData(0),
                          converted.channelData(0) + converted.frameLength());
        }
        const double expected = double(buffers) * 4096 * 16000.0 / rate;
        QVERIFY2(double(output.size()) > expected - 800 && double(output.size()) <= expected,
                 qPrintable(QString::number(output.size())));
        int crossings = 0;
        for (std::size_t index = 2000; index + 1 < output.size(); ++index)
            crossings += (output[index] < 0.0f) != (output[index + 1] < 0.0f);
        const double seconds = double(output.size() - 2001) / 16000.0;
        QVERIFY2(std::abs(crossings / 2.0 / seconds - 440.0) < 5.0,
                 qPrintable(QString::number(crossings / 2.0 / seconds)));
    }

    void channelsAreAveraged()
    {
        auto converter = AudioFormatConverter::create({16000.0, 2}, {16000.0, 1});
        QVERIFY(converter);
        const std::vector<float> input = tone(16000.0, 2, 4096, 0, 440.0, true);
        AudioBuffer converted({16000.0, 1}, 4096);
        QVERIFY(converter->convert(input.data(), 4096, converted));
        QCOMPARE(converted.frameLength(), 4096u);
        for (quint32 frame = 0; frame < 4096; frame += 97)
            QCOMPARE(converted.channelData(0)[frame], input[frame * 2] / 2.0f);
    }

    void unusableFormatsGiveNoConverter_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("no rate") << 0.0 << 2;
        QTest::newRow("no channels") << 48000.0 << 0;
    }

    void unusableFormatsGiveNoConverter()
    {
        QFETCH(double, rate);
        QFETCH(int, channels);
        QVERIFY(!AudioFormatConverter::create({rate, channels}, {16000.0, 1}));
    }
};

QTEST_GUILESS_MAIN(TestAudioFormatConverter)
#include "TestAudioFormatConverter.moc"
