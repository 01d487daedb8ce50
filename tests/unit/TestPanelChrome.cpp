/*
 * Checks one character-counting function directly, and a key cap, a state row, a pulsing dot and a
 * panel background by rendering them. Each rendering test hands UiShot::run a component name, with
 * "--arg" pairs where it needs them, and requires exit code 0 before it reads anything else.
 * Sizes, fonts and text then come from the shot's named JSON items, while glow, corners and
 * translucency are read from its pixels. The test object holds no fields, so each data row takes
 * its own shot and depends on no other.
 */
#include "UiShot.h"
#include "ui/overlays/chrome/QuibPanelChrome.h"

#include <QTest>

// The selection panels' shared pieces as the snapshot tool renders them.
class TestPanelChrome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot with the "_data" suffix first, then runs its partner once per row.
    // The names must stay paired and the column names must match those fetched.
    void characterCount_data();
    void characterCount();
    void keyCapSize_data();
    void keyCapSize();
    void stateRowKeepsItsShape_data();
    void stateRowKeepsItsShape();
    void pulseDotLooks_data();
    void pulseDotLooks();
    void backgroundFillsThePanel();
};

void TestPanelChrome::characterCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("letter") << QStringLiteral("R") << 1;
    // What counts is what a reader sees as one character, not QString::size(): this emoji and the
    // flag take four UTF-16 units each, the accented e two.
    QTest::newRow("emoji with skin tone") << QStringLiteral("👍🏽") << 1;
    QTest::newRow("e and a combining accent") << QStringLiteral("e\u0301") << 1;
    QTest::newRow("flag") << QStringLiteral("🇩🇪") << 1;
    QTest::newRow("key name") << QStringLiteral("Ctrl") << 4;
}

void TestPanelChrome::characterCount()
{
    QFETCH(QString, text);
    // QTEST compares with the current row's "count" column, whose type must be the same as the
    // value's, here int.
    QTEST(QuibPanelChrome::characterCount(text), "count");
}

void TestPanelChrome::keyCapSize_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("square");

    QTest::newRow("one letter") << QStringLiteral("R") << true;
    QTest::newRow("one grapheme of two code points") << QStringLiteral("👍🏽") << true;
    QTest::newRow("combining accent") << QStringLiteral("e\u0301") << true;
    QTest::newRow("key name") << QStringLiteral("Ctrl") << false;
    QTest::newRow("two letters") << QStringLiteral("F1") << false;
    QTest::newRow("long key name") << QStringLiteral("Space") << false;
}

void TestPanelChrome::keyCapSize()
{
    QFETCH(QString, label);
    QFETCH(bool, square);

    const UiShot::Result shot =
            UiShot::run(QStringLiteral("chrome-kbd"), {"--arg", QStringLiteral("label=") + label});
    QCOMPARE(shot.exitCode, 0);
    const QJsonObject cap = shot.item(QStringLiteral("keyCap"));
    const QJsonObject text = shot.item(QStringLiteral("keyCapLabel"));
    QCOMPARE(text.value("text").toString(), label);
    QCOMPARE(text.value("fontFamily").toString(), QStringLiteral("Geist Mono"));
    QCOMPARE(text.value("pixelSize").toInt(), 10);
    QCOMPARE(cap.value("height").toDouble(), 18.0);
    // A single visible character gets exactly 18 by 18, however wide its glyph is drawn. Longer
    // labels get their text width plus 10, never under 18: text 12 wide gives 22, text 6 wide
    // would give 18.
    if (square)
        QCOMPARE(cap.value("width").toDouble(), 18.0);
    else
        QCOMPARE(cap.value("width").toDouble(), std::max(18.0, text.value("width").toDouble() + 10));
}

void TestPanelChrome::stateRowKeepsItsShape_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("titleSize");
    QTest::addColumn<bool>("cut");

    // Five characters with the blank, so the long titles have 75, 105 and 200. Which of them fit
    // in two lines depends on the width of 440 passed below.
    const QString word = QStringLiteral("Wort ");
    QTest::newRow("short title, empty detail")
            << QStringLiteral("Fertig") << QString() << 15 << false;
    QTest::newRow("two lines at full size")
            << word.repeated(15) << QStringLiteral("Anthropic") << 15 << false;
    QTest::newRow("fits two lines once shrunk")
            << word.repeated(21) << QStringLiteral("Anthropic") << 13 << false;
    QTest::newRow("too long even shrunk")
            << word.repeated(40) << QStringLiteral("Anthropic") << 13 << true;
}

void TestPanelChrome::stateRowKeepsItsShape()
{
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(int, titleSize);
    QFETCH(bool, cut);

    const UiShot::Result shot =
            UiShot::run(QStringLiteral("chrome-state-row"),
                        {"--arg", QStringLiteral("title=") + title, "--arg",
                         QStringLiteral("detail=") + detail, "--arg", "width=440"});
    QCOMPARE(shot.exitCode, 0);
    const QJsonObject row = shot.item(QStringLiteral("stateRow"));
    const QJsonObject icon = shot.item(QStringLiteral("stateRowIcon"));
    const QJsonObject titleText = shot.item(QStringLiteral("stateRowTitle"));
    QVERIFY(row.value("height").toDouble() >= 78);
    QCOMPARE(icon.value("width").toDouble(), 36.0);
    QCOMPARE(icon.value("height").toDouble(), 36.0);
    QCOMPARE(titleText.value("pixelSize").toInt(), titleSize);
    // Holds for the longest title too: at size 13 it is cut rather than given a third line.
    QVERIFY(titleText.value("lineCount").toInt() <= 2);
    QCOMPARE(titleText.value("truncated").toBool(), cut);
    // Plain text keeps markup characters in a title or detail visible instead of turning them into
    // formatting.
    QCOMPARE(titleText.value("textFormat").toString(), QStringLiteral("PlainText"));
    QCOMPARE(shot.item(QStringLiteral("stateRowDetail")).value("textFormat").toString(),
             QStringLiteral("PlainText"));
}

void TestPanelChrome::pulseDotLooks_data()
{
    QTest::addColumn<QString>("animating");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("opacity");

    // The rows carry the flag as text because it is joined into the "animating=" argument.
    QTest::newRow("off") << "false" << 0.86 << 0.58;
    QTest::newRow("on") << "true" << 1.14 << 1.0;
}

void TestPanelChrome::pulseDotLooks()
{
    QFETCH(QString, animating);
    const UiShot::Result shot = UiShot::run(QStringLiteral("chrome-pulse-dot"),
                                            {"--arg", QStringLiteral("animating=") + animating});
    QCOMPARE(shot.exitCode, 0);
    const QJsonObject dot = shot.item(QStringLiteral("pulseDot"));
    QCOMPARE(dot.value("width").toDouble(), 6.0);
    QTEST(dot.value("scale").toDouble(), "scale");
    QTEST(dot.value("opacity").toDouble(), "opacity");
    // The glow shows around the dot.
    QVERIFY(shot.hasItem(QStringLiteral("pulseDotGlow")));
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    const QPoint centre(image.width() / 2, image.height() / 2);
    const QRgb middle = image.pixel(centre);
    // Five pixels off centre lies outside the dot in both rows: 6 wide, its radius is about 2.6 at
    // scale 0.86 and 3.4 at 1.14. The green here therefore comes from the glow, between dot and
    // backdrop.
    const QRgb besides = image.pixel(centre + QPoint(5, 0));
    const QRgb backdrop = image.pixel(1, 1);
    QVERIFY(qGreen(middle) > qGreen(besides));
    QVERIFY(qGreen(besides) > qGreen(backdrop));
}

void TestPanelChrome::backgroundFillsThePanel()
{
    const UiShot::Result shot = UiShot::run(QStringLiteral("panel-background"));
    QCOMPARE(shot.exitCode, 0);
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    // Checked before any pixel is read: a failed QCOMPARE leaves the method, so the fixed
    // coordinates below lie inside the image.
    QCOMPARE(image.size(), QSize(480, 196));
    // Rounded corners, a translucent dark surface, and the highlight line brightest in the
    // middle of the top edge.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    const QRgb centre = image.pixel(240, 98);
    // Both bounds are exclusive, so alpha 151 to 229 passes.
    QVERIFY(qAlpha(centre) > 150 && qAlpha(centre) < 230);
    QVERIFY(qRed(image.pixel(240, 1)) > qRed(image.pixel(100, 1)));
}

// Creates a QCoreApplication only, which is enough here since QImage needs no GUI application.
QTEST_GUILESS_MAIN(TestPanelChrome)
#include "TestPanelChrome.moc"
