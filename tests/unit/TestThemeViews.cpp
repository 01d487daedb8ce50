/*
 * Runs a snapshot tool through UiShot::run with a component name and options, then judges what
 * comes back: the exit code, the error output, the image and a JSON description of named items.
 * Refused input has to end with code 2 and no image; a rendered view has to end with code 0 before
 * anything else about it is checked. Text, fonts and positions are read from the items, while
 * transparency, gradients and blur are read from pixels. The test class has no fields, so each
 * case stands on its own run.
 */
#include "UiShot.h"

#include <QTest>

#include <algorithm>
#include <climits>

// The theme's views as the snapshot tool renders them, and the tool's own refusals.
class TestThemeViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data();
    void refusals();
    void eyebrowShowsMarkupAsText();
    void pulseMarkAt512();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // that one adds.
    void pulseMarkAtSmallSizes_data();
    void pulseMarkAtSmallSizes();
    void toolbarGeometry();
    void toolbarCrumb_data();
    void toolbarCrumb();
    void softShape_data();
    void softShape();
    void softShapeGradientFadesOutwards();
    void iconSheet_data();
    void iconSheet();
};

namespace {

// The sum of the three channels, 0 to 765, with alpha left out. It serves to rank shades against
// each other and is no measure of perceived brightness.
int lightness(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// Both ends count, and they may come in either order, because a gradient's channel can fall from
// its first colour to its second, as red does here from 0x3F to 0x1F.
bool between(int value, int a, int b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

void TestThemeViews::refusals_data()
{
    // The last column is the word the complaint has to name. It carries its quotation marks, so
    // the bare word somewhere in the message does not pass.
    QTest::addColumn<QString>("component");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("named");

    QTest::newRow("unknown component") << "nosuchview" << QStringList{} << "\"nosuchview\"";
    QTest::newRow("unknown state")
            << "eyebrow" << QStringList{"--state", "sleeping"} << "\"sleeping\"";
    // The complaint names the argument, "colour", and not its value "red".
    QTest::newRow("unknown argument")
            << "eyebrow" << QStringList{"--arg", "colour=red"} << "\"colour\"";
    // The eyebrow does know an argument called text, as a later test uses it; what is refused here
    // is the missing equals sign and value.
    QTest::newRow("argument without value")
            << "eyebrow" << QStringList{"--arg", "text"} << "\"text\"";
    // An option the tool does not know is reported like an argument, under its name without the
    // dashes.
    QTest::newRow("unknown argument as an option")
            << "eyebrow" << QStringList{"--colour", "red"} << "\"colour\"";
    QTest::newRow("time that is none")
            << "dashboard" << QStringList{"--now", "yesterday"} << "\"yesterday\"";
    QTest::newRow("unknown weekday")
            << "dashboard" << QStringList{"--first-weekday", "funday"} << "\"funday\"";
    QTest::newRow("more days than a week")
            << "dashboard" << QStringList{"--min-days", "8"} << "\"8\"";
    QTest::newRow("unknown page") << "dashboard" << QStringList{"--page", "settings"}
                                  << "\"settings\"";
    QTest::newRow("unknown recording state")
            << "dashboard" << QStringList{"--rec-state", "paused"} << "\"paused\"";
    // The same section name is refused on both ways in: as an argument of the dashboard here, and
    // as an option of the settings panel in the next row.
    QTest::newRow("unknown settings section")
            << "dashboard" << QStringList{"--arg", "settingsSection=appearance"}
            << "\"appearance\"";
    QTest::newRow("unknown section of the panel")
            << "settings" << QStringList{"--section", "appearance"} << "\"appearance\"";
    QTest::newRow("unknown permission status")
            << "settings-permissions" << QStringList{"--microphone", "maybe"} << "\"maybe\"";
}

void TestThemeViews::refusals()
{
    QFETCH(QString, component);
    QFETCH(QStringList, options);
    QFETCH(QString, named);

    const UiShot::Result shot = UiShot::run(component, options);
    QCOMPARE(shot.exitCode, 2);
    QVERIFY(shot.image.isNull());
    // Trimming drops the final line break, which would otherwise count as a second, empty line.
    // Empty output still splits into one empty string, so it is the check for the named word that
    // catches a silent refusal.
    const QStringList lines = shot.errorOutput.trimmed().split(QLatin1Char('\n'));
    // One line exactly: a further warning beside the complaint fails the case.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(named), qPrintable(lines.first()));
}

void TestThemeViews::eyebrowShowsMarkupAsText()
{
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("eyebrow"), {"--arg", "text=Hallo <b>Welt</b>"});
    QCOMPARE(shot.exitCode, 0);
    QVERIFY(!shot.image.isNull());
    const QJsonObject eyebrow = shot.item(QStringLiteral("eyebrow"));
    // The tags have to survive in the text, in its plain format and in the upper-case form on
    // display. If the label read them as markup, they would vanish and the word would turn bold.
    QCOMPARE(eyebrow.value("text").toString(), QStringLiteral("Hallo <b>Welt</b>"));
    QCOMPARE(eyebrow.value("textFormat").toString(), QStringLiteral("PlainText"));
    QCOMPARE(eyebrow.value("displayText").toString(), QStringLiteral("HALLO <B>WELT</B>"));
    QCOMPARE(eyebrow.value("fontFamily").toString(), QStringLiteral("Geist Mono"));
    QCOMPARE(eyebrow.value("pixelSize").toInt(), 11);
    QCOMPARE(eyebrow.value("weight").toInt(), 500);
    // Fonts keep letter spacing in 1/64 pixel.
    QVERIFY(qAbs(eyebrow.value("letterSpacing").toDouble() - 0.88) <= 1.0 / 64);
    // The colour is written as alpha, red, green, blue: white with an alpha of 0x6B, which is 107
    // of 255 or about 42 %.
    QCOMPARE(eyebrow.value("color").toString(), QStringLiteral("#6BFFFFFF"));
    // The shot is the label's own size on a transparent background.
    QCOMPARE(shot.image.size(),
             QSize(qRound(eyebrow.value("width").toDouble()),
                   qRound(eyebrow.value("height").toDouble())));
    QCOMPARE(qAlpha(shot.image.pixel(0, 0)), 0);
}

void TestThemeViews::pulseMarkAt512()
{
    const UiShot::Result shot = UiShot::run(QStringLiteral("pulsemark"), {"--arg", "size=512"});
    QCOMPARE(shot.exitCode, 0);
    // A fixed format makes the channel checks independent of the format in which the shot arrives.
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(512, 512));
    // Outside the rounded square.
    QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
    QCOMPARE(qAlpha(image.pixel(509, 509)), 0);
    // The middle of bar 1, below its highlight: opaque, within the bar gradient, darker downwards.
    const QColor top(0x3F, 0xD4, 0x94);
    const QColor bottom(0x1F, 0x8E, 0x5C);
    // Starts above any possible shade, so the first row passes without a row before it.
    int previous = INT_MAX;
    // 13 rows with 3 columns each, at x = 140, 150 and 160, so 39 samples of the bar.
    for (int y = 140; y <= 380; y += 20) {
        for (int x = 140; x <= 160; x += 10) {
            const QRgb pixel = image.pixel(x, y);
            QCOMPARE(qAlpha(pixel), 255);
            QVERIFY2(between(qRed(pixel), top.red(), bottom.red())
                             && between(qGreen(pixel), top.green(), bottom.green())
                             && between(qBlue(pixel), top.blue(), bottom.blue()),
                     qPrintable(QStringLiteral("(%1, %2) #%3").arg(x).arg(y).arg(pixel, 8, 16)));
        }
        // The sum falls from 423 at the top colour to 265 at the bottom one. Rows 20 pixels apart
        // leave room for a real drop between samples, so the comparison can be strict.
        const int shade = lightness(image.pixel(150, y));
        QVERIFY2(shade < previous, qPrintable(QString::number(y)));
        previous = shade;
    }
    // The sheen lights the top centre more than the left edge.
    QVERIFY(lightness(image.pixel(256, 40)) > lightness(image.pixel(40, 256)));
}

void TestThemeViews::pulseMarkAtSmallSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("26") << 26;
}

void TestThemeViews::pulseMarkAtSmallSizes()
{
    QFETCH(int, size);
    const UiShot::Result shot = UiShot::run(QStringLiteral("pulsemark"),
                                            {"--arg", QStringLiteral("size=%1").arg(size)});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.image.size(), QSize(size, size));
    // At these sizes just two facts are checked, an empty corner and an opaque centre, at (8, 8)
    // for 16 and (13, 13) for 26; exact shades would depend too much on antialiasing.
    QCOMPARE(qAlpha(shot.image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shot.image.pixel(size / 2, size / 2)), 255);
}

void TestThemeViews::toolbarGeometry()
{
    // The fixed size gives the right edge a known place at 640. The title's width still comes from
    // its font.
    const UiShot::Result shot = UiShot::run(QStringLiteral("toolbar"),
                                            {"--arg", "title=Verlauf", "--arg", "crumb=12 Einträge",
                                             "--arg", "trailing=2", "--size", "640x44"});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.item("toolbar").value("height").toDouble(), 44.0);

    const QJsonObject title = shot.item(QStringLiteral("toolbarTitle"));
    QCOMPARE(title.value("x").toDouble(), 16.0);
    QCOMPARE(title.value("fontFamily").toString(), QStringLiteral("DM Serif Display"));
    QCOMPARE(title.value("pixelSize").toInt(), 22);
    QCOMPARE(title.value("textFormat").toString(), QStringLiteral("PlainText"));
    // What follows the title is measured from this end and not from fixed positions, so the checks
    // hold whatever width the font gives the word.
    const double titleEnd = title.value("x").toDouble() + title.value("width").toDouble();

    const QJsonObject separator = shot.item(QStringLiteral("toolbarSeparator"));
    // Hairlines are one pixel on a 1× screen.
    QCOMPARE(separator.value("x").toDouble(), titleEnd + 12);
    QCOMPARE(separator.value("width").toDouble(), 1.0);
    QCOMPARE(separator.value("height").toDouble(), 14.0);
    // Centred in the bar: (44 - 14) / 2 = 15.
    QCOMPARE(separator.value("y").toDouble(), 15.0);

    const QJsonObject crumb = shot.item(QStringLiteral("toolbarCrumb"));
    // The separator ends at 13 past the title, which leaves 7 before the crumb.
    QCOMPARE(crumb.value("x").toDouble(), titleEnd + 20);
    QCOMPARE(crumb.value("displayText").toString(), QStringLiteral("12 EINTRÄGE"));
    QCOMPARE(crumb.value("color").toString(), QStringLiteral("#6BFFFFFF"));

    // The trailing items end 16 before the right edge.
    const QJsonObject last = shot.item(QStringLiteral("trailing1"));
    // The two trailing items count from 0, so trailing1 is the rightmost, and it has to end at
    // 624.
    QCOMPARE(last.value("x").toDouble() + last.value("width").toDouble(), 640.0 - 16);

    // The hairline runs under the whole width, the side spaces included.
    const QJsonObject hairline = shot.item(QStringLiteral("toolbarHairline"));
    QCOMPARE(hairline.value("x").toDouble(), 0.0);
    QCOMPARE(hairline.value("width").toDouble(), 640.0);
    // Row 43 is the last one of a bar 44 high, so the pixels below are read there.
    QCOMPARE(hairline.value("y").toDouble(), 43.0);
    QCOMPARE(hairline.value("height").toDouble(), 1.0);
    // Both columns, 2 and 637, lie inside the 16 wide side spaces, where a line held to the
    // content would be missing.
    QVERIFY(qAlpha(shot.image.pixel(2, 43)) > 0);
    QVERIFY(qAlpha(shot.image.pixel(637, 43)) > 0);
    // No background of its own.
    QCOMPARE(qAlpha(shot.image.pixel(2, 2)), 0);
}

void TestThemeViews::toolbarCrumb_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("separator");

    QTest::newRow("no crumb") << QStringList{} << false;
    // Only a missing crumb hides the separator.
    QTest::newRow("empty crumb") << QStringList{"--arg", "crumb="} << true;
    QTest::newRow("crumb") << QStringList{"--arg", "crumb=3"} << true;
}

void TestThemeViews::toolbarCrumb()
{
    QFETCH(QStringList, options);
    QFETCH(bool, separator);

    // No size is given, so the toolbar takes its own width; the width check at the end depends on
    // that.
    const UiShot::Result shot = UiShot::run(QStringLiteral("toolbar"), options);
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.item("toolbarSeparator").value("visible").toBool(), separator);
    // Crumb and separator share one expectation: they appear and disappear together, even when the
    // crumb is an empty text.
    QCOMPARE(shot.item("toolbarCrumb").value("visible").toBool(), separator);
    // Without a crumb the title is followed by the flexible space alone.
    const QJsonObject title = shot.item(QStringLiteral("toolbarTitle"));
    const double titleEnd = title.value("x").toDouble() + title.value("width").toDouble();
    // The title starts at 16, so its end already holds the left space, and the 16 added here is
    // the right one.
    if (!separator)
        QCOMPARE(shot.item("toolbar").value("width").toDouble(), titleEnd + 16);
}

void TestThemeViews::softShape_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("painted");

    // Default: a 120 × 72 shape inside a 24 margin, so the image is 168 × 120.
    QTest::newRow("sharp: nothing beyond the shape") << QStringList{} << QPoint(20, 60) << false;
    QTest::newRow("sharp: filled inside") << QStringList{} << QPoint(84, 60) << true;
    QTest::newRow("blur spreads beyond the shape")
            << QStringList{"--arg", "blur=6"} << QPoint(20, 60) << true;
    // Point (28, 28) is inside the shape's box, 4 pixels from the corner, but outside the circle.
    QTest::newRow("circle leaves the corners empty")
            << QStringList{"--state", "circle"} << QPoint(28, 28) << false;
    // The capsule has to keep its round ends although a radius of 0 is asked for; the rectangle in
    // the next row does follow that radius and fills its corner.
    QTest::newRow("capsule rounds its ends")
            << QStringList{"--state", "capsule", "--arg", "radius=0"} << QPoint(26, 26) << false;
    QTest::newRow("rectangle of radius 0 fills its corner")
            << QStringList{"--arg", "radius=0"} << QPoint(25, 25) << true;
    // Moved down by 20, the shape covers y from 44 to 116. So 110 is now painted, which was below
    // the old edge at 96, and 30 in the next row is free.
    QTest::newRow("offset moves the drawing")
            << QStringList{"--arg", "offset=0,20"} << QPoint(84, 110) << true;
    QTest::newRow("offset leaves its old place")
            << QStringList{"--arg", "offset=0,20"} << QPoint(84, 30) << false;
}

void TestThemeViews::softShape()
{
    QFETCH(QStringList, options);
    QFETCH(QPoint, point);
    QFETCH(bool, painted);

    const UiShot::Result shot = UiShot::run(QStringLiteral("soft-shape"), options);
    QCOMPARE(shot.exitCode, 0);
    // The image keeps its size in every row: blur and offset use up the margin and do not enlarge
    // it.
    QCOMPARE(shot.image.size(), QSize(168, 120));
    // Any alpha above zero counts as painted, so a faint blur is enough.
    QCOMPARE(qAlpha(shot.image.pixel(point)) > 0, painted);
}

void TestThemeViews::softShapeGradientFadesOutwards()
{
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("soft-shape"),
                        {"--state", "circle", "--arg", "gradient=#2EAB73,transparent"});
    QCOMPARE(shot.exitCode, 0);
    const int centre = qAlpha(shot.image.pixel(84, 60));
    // 30 pixels above the centre and 6 below the shape's top edge. It has to be weaker than the
    // centre but not empty, which tells a gradual fade from a hard cut.
    const int outer = qAlpha(shot.image.pixel(84, 30));
    QVERIFY2(centre > 240 && outer > 0 && outer < centre,
             qPrintable(QStringLiteral("%1 %2").arg(centre).arg(outer)));
}

// QImage and QColor work without a GUI application object, so the test itself needs no display
// connection of its own.
QTEST_GUILESS_MAIN(TestThemeViews)
void TestThemeViews::iconSheet_data()
{
    QTest::addColumn<QString>("state");
    // The names expected in the complaints about missing icons; an empty list demands that there
    // are none.
    QTest::addColumn<QStringList>("missing");

    QTest::newRow("every symbol of the set has its drawing") << "default" << QStringList{};
    QTest::newRow("a name without a drawing shows the placeholder")
            << "with-unknown" << QStringList{"no.such.symbol"};
}

void TestThemeViews::iconSheet()
{
    QFETCH(QString, state);
    QFETCH(QStringList, missing);

    const UiShot::Result shot = UiShot::run(QStringLiteral("icon-sheet"), {"--state", state});
    QCOMPARE(shot.exitCode, 0);
    QVERIFY(!shot.image.isNull());
    QStringList reported;
    // The prefix ends with the opening quotation mark. Cutting it off and then chopping one
    // character, the closing mark, turns a line ending in "no.such.symbol" into the bare name.
    const QString prefix = QStringLiteral("[Vexlo.symbols] No icon for the symbol \"");
    for (const QString &line : shot.errorOutput.split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            reported.append(line.mid(prefix.size()).chopped(1));
    }
    // Compares order and number too, so a name reported twice fails. Other lines of the error
    // output are ignored.
    QCOMPARE(reported, missing);
    // Makes sure the sheet has symbols at all; with an empty sheet, a report without complaints
    // would prove nothing.
    QVERIFY(shot.hasItem(QStringLiteral("symbol:mic.fill")));
    for (const QString &name : missing)
        QVERIFY(shot.hasItem(QStringLiteral("symbol:") + name));
}

#include "TestThemeViews.moc"
