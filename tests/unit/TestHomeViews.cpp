/*
 * Renders the milestone card and the weekly card on their own through UiShot, with the word counts
 * passed as arguments. Most checks read the geometry, text and colour of named items; the ring's
 * arc, which is a drawing, is sampled from the image's pixels. Small helpers turn an item's
 * position and size into edges and centres, so the layout rules can be stated as relations between
 * items.
 */
#include "UiShot.h"

#include <QTest>

// The home page's milestone card and weekly card as the snapshot tool renders them.
class TestHomeViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void milestoneRing_data();
    void milestoneRing();
    void weeklyChart_data();
    void weeklyChart();
};

namespace {

double right(const QJsonObject &item)
{
    return item.value("x").toDouble() + item.value("width").toDouble();
}

double bottom(const QJsonObject &item)
{
    return item.value("y").toDouble() + item.value("height").toDouble();
}

double centreX(const QJsonObject &item)
{
    return item.value("x").toDouble() + item.value("width").toDouble() / 2;
}

// The brand green, against the grey of the track and the card.
bool isBrand(QRgb pixel)
{
    // The brand colour 2EAB73 has green 125 above red and 56 above blue, so it passes with room
    // for blending at the edges. A grey has nearly equal channels and fails.
    return qGreen(pixel) > qRed(pixel) + 60 && qGreen(pixel) > qBlue(pixel) + 20;
}

// R reached, N the next milestone's ring, L a later one.
QString dotKinds(const QList<QJsonObject> &dots)
{
    QString kinds;
    for (const QJsonObject &dot : dots) {
        const QString colour = dot.value("color").toString();
        const double width = dot.value("width").toDouble();
        // Colours are written with the alpha first, so the next milestone is 9 wide with a
        // transparent fill. A combination outside the three becomes '?', which shows up in the
        // compared string at the dot's position.
        kinds += width == 9 && colour == u"#00000000"  ? u'N'
                : width == 8 && colour == u"#FF2EAB73" ? u'R'
                : width == 8 && colour == u"#24FFFFFF" ? u'L'
                                                       : u'?';
    }
    return kinds;
}

} // namespace

void TestHomeViews::milestoneRing_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("sentencePart");
    QTest::addColumn<QString>("dots");
    QTest::addColumn<bool>("fullCircle");

    // The angle brackets in the sentence part belong to the markup around the number, so the
    // number and its unit must stand in the same element.
    QTest::newRow("no words") << "0"
                              << "de"
                              << "0"
                              << "VON 1K"
                              << ">1.000 Wörter<"
                              << "NLLLLLL" << false;
    // Reaching a threshold exactly counts as reached: 10000 marks the second dot, and the next
    // goal is 25k with 15.000 to go.
    QTest::newRow("on a threshold") << "10000"
                                    << "en"
                                    << "10k"
                                    << "OF 25K"
                                    << ">15.000 words<"
                                    << "RRNLLLL" << false;
    // Past the last milestone there is no next one, so no dot is a ring and a fixed sentence takes
    // the place of the remaining count.
    QTest::newRow("every milestone") << "1000000"
                                     << "de"
                                     << "1M"
                                     << "GESCHAFFT"
                                     << "Alle Meilensteine erreicht."
                                     << "RRRRRRR" << true;
}

void TestHomeViews::milestoneRing()
{
    QFETCH(QString, words);
    QFETCH(QString, language);
    QFETCH(QString, centre);
    QFETCH(QString, sub);
    QFETCH(QString, sentencePart);
    QFETCH(QString, dots);
    QFETCH(bool, fullCircle);

    const UiShot::Result shot =
            UiShot::run(QStringLiteral("home-ring"),
                        {"--arg", "words=" + words, "--lang", language, "--size", "320x360"});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.item("ringCentre").value("text").toString(), centre);
    QCOMPARE(shot.item("ringCentre").value("fontFamily").toString(), "DM Serif Display");
    QCOMPARE(shot.item("ringSub").value("displayText").toString(), sub);

    // The sentence wraps but is never cut, and the dots follow below it inside the card.
    const QJsonObject sentence = shot.item(QStringLiteral("remainLine"));
    QVERIFY2(sentence.value("text").toString().contains(sentencePart),
             qPrintable(sentence.value("text").toString()));
    QCOMPARE(sentence.value("truncated").toBool(), false);
    const QList<QJsonObject> dotItems = shot.all(QStringLiteral("milestoneDot"));
    QCOMPARE(dotKinds(dotItems), dots);
    // The sentence can wrap to a different number of lines per language, so the dots are checked
    // against its bottom edge and not at a fixed height. They must also end above the 22 pixels of
    // padding in the 360 high window.
    QVERIFY(dotItems.first().value("y").toDouble() > bottom(sentence));
    QVERIFY(bottom(dotItems.first()) < 360 - 22);
    // Measures the gap from edge to edge, because the next milestone's dot is one pixel wider than
    // its neighbours.
    for (qsizetype index = 1; index < dotItems.size(); ++index)
        QCOMPARE(dotItems.at(index).value("x").toDouble() - right(dotItems.at(index - 1)), 7.0);

    // The arc starts at twelve o'clock; it reaches three o'clock only when it is full.
    const QJsonObject ring = shot.item(QStringLiteral("ring"));
    QCOMPARE(ring.value("width").toDouble(), 168.0);
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    // 84 is half the ring's width of 168, so the four points below lie on its circle. Item
    // coordinates are used as image pixels without scaling.
    const int cx = qRound(ring.value("x").toDouble() + 84);
    const int cy = qRound(ring.value("y").toDouble() + 84);
    // Holds for zero words as well, so the arc must show its starting point even without progress.
    QVERIFY(isBrand(image.pixel(cx, cy - 84)));
    // At 10000 words the arc must not reach either side. Measured from zero towards 25k it would
    // cover 40 percent and pass a quarter, so progress does not count from zero.
    QCOMPARE(isBrand(image.pixel(cx + 84, cy)), fullCircle);
    QCOMPARE(isBrand(image.pixel(cx - 84, cy)), fullCircle);
    // The track is drawn all round.
    QVERIFY(qAlpha(image.pixel(cx, cy + 84)) == 255);
}

void TestHomeViews::weeklyChart_data()
{
    QTest::addColumn<QString>("weeks");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("thisWeek");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<double>("averageRise");

    // The average takes in the empty weeks and is cut to a whole number: 17 words over 8 weeks are
    // 2.125, so 2. The tallest week, 9, stands for 110 pixels, which puts the average at 110 · 2 /
    // 9. From 8 to 9 words is 12.5 percent, shown as 13.
    QTest::newRow("two weeks with words")
            << "0,0,0,0,0,0,8,9"
            << "2025-03-14T10:00:00"
            << QStringList{"KW 4", "KW 5", "KW 6", "KW 7", "KW 8", "KW 9", "KW 10", "KW 11"} << "9"
            << "+13 %" << 110.0 * 2 / 9;
    // 2300 words over 3 weeks are 766.67, cut to 766. The week before has no words, so no
    // percentage can be formed and the pill stays hidden. The week numbers run from 53 to 1 across
    // the year's end.
    QTest::newRow("across New Year")
            << "300,0,2000"
            << "2021-01-06T10:00:00" << QStringList{"KW 52", "KW 53", "KW 1"} << "2.000"
            << "" << 110.0 * 766 / 2000;
    QTest::newRow("one week: the average on the top edge")
            << "40"
            << "2025-03-14T10:00:00" << QStringList{"KW 11"} << "40"
            << "" << 110.0;
    // Without weeks there is neither a maximum nor a count to divide by; the average then rests on
    // the bottom edge.
    QTest::newRow("no weeks") << ""
                              << "2025-03-14T10:00:00" << QStringList{} << "0"
                              << "" << 0.0;
}

void TestHomeViews::weeklyChart()
{
    QFETCH(QString, weeks);
    QFETCH(QString, now);
    QFETCH(QStringList, labels);
    QFETCH(QString, thisWeek);
    QFETCH(QString, delta);
    QFETCH(double, averageRise);

    // Monday as the first day and at least four days in the first week are the ISO 8601 rules, on
    // which the expected week numbers depend.
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("home-chart"),
                        {"--arg", "weeks=" + weeks, "--now", now, "--first-weekday", "monday",
                         "--min-days", "4", "--lang", "de"});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.item("weeklyThisWeek").value("text").toString(), thisWeek);
    QCOMPARE(shot.item("weeklyThisWeek").value("color").toString(), "#FF2EAB73");
    const QJsonObject pill = shot.item(QStringLiteral("weeklyDelta"));
    QCOMPARE(pill.value("visible").toBool(), !delta.isEmpty());
    if (!delta.isEmpty())
        QCOMPARE(pill.value("text").toString(), delta);

    // Equal bars at most 40 wide, the current week in the brand colour, the rest at 0.30.
    const QJsonObject area = shot.item(QStringLiteral("weeklyBarArea"));
    const QList<QJsonObject> bars = shot.all(QStringLiteral("weekBar"));
    const QList<QJsonObject> weekLabels = shot.all(QStringLiteral("weekLabel"));
    // Both counts are checked before the loop, which reads labels and weekLabels by the bar's
    // index. With no weeks the loop doesn't run, so bars.first() is not called on an empty list.
    QCOMPARE(bars.size(), labels.size());
    QCOMPARE(weekLabels.size(), labels.size());
    for (qsizetype index = 0; index < bars.size(); ++index) {
        const QJsonObject &bar = bars.at(index);
        QCOMPARE(bar.value("width").toDouble(), bars.first().value("width").toDouble());
        QVERIFY(bar.value("width").toDouble() <= 40);
        // A week without words still gets a bar of at least 2 pixels.
        QVERIFY(bar.value("height").toDouble() >= 2);
        QCOMPARE(bottom(bar), bottom(area));
        const QColor colour(bar.value("color").toString());
        // rgb() drops the alpha, so all bars must share one hue; the current week differs from the
        // others in opacity alone.
        QCOMPARE(colour.rgb(), QColor(0x2E, 0xAB, 0x73).rgb());
        if (index == bars.size() - 1)
            QCOMPARE(colour.alpha(), 255);
        else
            QVERIFY2(qAbs(colour.alphaF() - 0.30) < 0.01, qPrintable(colour.name(QColor::HexArgb)));

        // Each label stands centred under its bar.
        const QJsonObject &label = weekLabels.at(index);
        QCOMPARE(label.value("text").toString(), labels.at(index));
        // Centred text snaps to whole pixels.
        QVERIFY(qAbs(centreX(label) - centreX(bar)) <= 1);
        QVERIFY(label.value("y").toDouble() >= bottom(area));
    }

    // The average row rests at its height above the bar area's bottom, its label complete and
    // inside the card.
    const QJsonObject average = shot.item(QStringLiteral("weeklyAverage"));
    const QJsonObject line = shot.item(QStringLiteral("weeklyAverageLine"));
    QCOMPARE(average.value("truncated").toBool(), false);
    QVERIFY(average.value("x").toDouble() >= 22);
    // The label ends to the left of where its line begins, so the line can't run through the text.
    QVERIFY(right(average) < line.value("x").toDouble());
    // The tight case is the single week, where the average sits on the top edge of the bar area,
    // right under the large number.
    QVERIFY(average.value("y").toDouble() > bottom(shot.item("weeklyThisWeek")));
    // Measured from the bottom edge, as the bars are, so a rise of 110 is level with the tallest
    // bar.
    QVERIFY(qAbs(bottom(area) - bottom(average) - averageRise) < 0.01);
    QCOMPARE(line.value("height").toDouble(), 1.0);
    QCOMPARE(line.value("color").toString(), "#29FFFFFF");
}

// No GUI application is needed in this process, since QImage and QColor work without one.
QTEST_GUILESS_MAIN(TestHomeViews)
#include "TestHomeViews.moc"
