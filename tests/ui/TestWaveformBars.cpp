#include "QuickScene.h"
#include "SteppedAnimationClock.h"

#include <QQuickItem>
#include <QTest>

// The onboarding's swinging level bars: their frame, their rest before they appear and the
// rhythm of their swing, read on a clock that stands still until the test moves it.
class TestWaveformBars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frame_data();
    void frame();
    void barsRestUntilTheRowAppears();
    void oneSwingTakesAboutASecond();

private:
    bool load(QuickScene &scene, const QString &heights);
};

bool TestWaveformBars::load(QuickScene &scene, const QString &heights)
{
    return scene.load(QStringLiteral("import QtQuick\nimport Vexlo\n"
                                     "WaveformBars { color: \"white\"; heights: [%1] }")
                              .arg(heights)
                              .toUtf8());
}

void TestWaveformBars::frame_data()
{
    QTest::addColumn<QString>("heights");
    QTest::addColumn<int>("bars");

    QTest::newRow("none") << "" << 0;
    QTest::newRow("one") << "10" << 1;
    QTest::newRow("the pill's nine") << "6, 12, 18, 22, 18, 12, 7, 14, 10" << 9;
    // Taller than the row: the row stays 22 high.
    QTest::newRow("tall") << "40, 60" << 2;
}

void TestWaveformBars::frame()
{
    QFETCH(QString, heights);
    QFETCH(int, bars);

    QuickScene scene;
    QVERIFY2(load(scene, heights), qPrintable(scene.errorString()));
    QVERIFY(scene.place());
    QCOMPARE(scene.findAll(QStringLiteral("waveformBar")).size(), bars);
    QCOMPARE(scene.root()->width(), bars == 0 ? 0.0 : 6.0 * bars - 3);
    QCOMPARE(scene.root()->height(), 22.0);
}

void TestWaveformBars::barsRestUntilTheRowAppears()
{
    SteppedAnimationClock clock;
    QuickScene scene;
    QVERIFY2(load(scene, QStringLiteral("6, 12, 22")), qPrintable(scene.errorString()));
    clock.advanceBy(600);
    const QList<QQuickItem *> bars = scene.findAll(QStringLiteral("waveformBar"));
    const QList<qreal> full{6, 12, 22};
    for (int index = 0; index < bars.size(); ++index)
        QCOMPARE(bars.at(index)->height(), 0.4 * full.at(index));

    // On screen, they swing.
    QVERIFY(scene.place());
    clock.advanceBy(300);
    QVERIFY(bars.at(0)->height() > 0.4 * 6);
}

void TestWaveformBars::oneSwingTakesAboutASecond()
{
    SteppedAnimationClock clock;
    QuickScene scene;
    QVERIFY2(load(scene, QStringLiteral("20, 20")), qPrintable(scene.errorString()));
    QVERIFY(scene.place());
    const QList<QQuickItem *> bars = scene.findAll(QStringLiteral("waveformBar"));
    QCOMPARE(bars.size(), 2);

    // The moments each bar is at its full height and back at rest, in 16 ms frames.
    qint64 firstFull = -1;
    qint64 backAtRest = -1;
    qint64 secondFull = -1;
    for (qint64 now = 16; now <= 1600 && backAtRest < 0; now += 16) {
        clock.advanceBy(16);
        const qreal first = bars.at(0)->height();
        if (firstFull < 0 && first >= 19.9)
            firstFull = now;
        if (secondFull < 0 && bars.at(1)->height() >= 19.9)
            secondFull = now;
        if (firstFull >= 0 && first <= 8.05)
            backAtRest = now;
    }
    QVERIFY2(qAbs(firstFull - 550) <= 50, qPrintable(QString::number(firstFull)));
    QVERIFY2(qAbs(backAtRest - 1100) <= 100, qPrintable(QString::number(backAtRest)));
    // The second bar follows 0.08 s behind.
    QVERIFY2(qAbs(secondFull - firstFull - 80) <= 32, qPrintable(QString::number(secondFull)));
}

QTEST_MAIN(TestWaveformBars)
#include "TestWaveformBars.moc"
