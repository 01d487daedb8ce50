// The translation and read panels' windows as the snapshot tool renders them, in an English
// system locale: the language pair, the two layouts of a translation, the copy button, and the
// read panel's header, rows and buttons by state.
#include "ShotPixels.h"
#include "UiShot.h"

#include "support/StringsTable.h"

#include <QTest>

namespace {

// The strings file is read once, on the first call, because the table is a static local. It comes
// from the source tree through VEXLO_SOURCE_DIR, so expected texts follow the English wording
// without being repeated here. A key that is not in the table gives an empty string.
QString english(const char *key)
{
    static const StringsTable table = StringsTable::load(QStringLiteral(
            VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/en.lproj/Localizable.strings"));
    return table.value(QString::fromLatin1(key)).value_or(QString());
}

// A field that is absent or not a number reads as 0. An item without geometry therefore becomes an
// empty rectangle, which QRectF::contains() rejects, so the containment checks below fail for it
// instead of passing by accident.
QRectF rectOf(const QJsonObject &item)
{
    return QRectF(item.value("x").toDouble(), item.value("y").toDouble(),
                  item.value("width").toDouble(), item.value("height").toDouble());
}

// How many pixels of the item's area are close to the colour.
int pixelsNear(const QImage &image, const QJsonObject &item, QColor colour)
{
    // toAlignedRect() rounds outwards to whole pixels, so pixels the item covers only partly at
    // its edges are searched too.
    return ShotPixels::near(image, rectOf(item).toAlignedRect(), colour);
}

// Gives an empty string for an item that has no text, so a comparison with a non-empty expectation
// fails.
QString textOf(const UiShot::Result &shot, const QString &objectName)
{
    return shot.item(objectName).value("text").toString();
}

// The header, the content and the action row: 18 + 24 + 12 + 82 + 12 + 32 + 16.
const QRectF compactContent(22, 54, 436, 82);

} // namespace

class TestSelectionPanelShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theLanguagePairInTheSystemLocale_data();
    void theLanguagePairInTheSystemLocale();
    void aShortTranslationInTheSerif();
    void aLongTranslationScrolls();
    void theReadPanelByState_data();
    void theReadPanelByState();
};

// Runs once before the first test function, so the environment is settled before any shot is
// taken.
void TestSelectionPanelShots::initTestCase()
{
    // Language names follow the system locale, not the interface language.
    qputenv("LANG", "en_US.UTF-8");
    // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE can override the language
    // list. Left set on a developer's machine, they could turn the expected "German" into a name
    // in another language.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        qunsetenv(name);
}

// An empty source stands for a language not detected and shows as "Auto". A code with no known
// name falls back to the code in capitals, as "xx" becomes "XX".
void TestSelectionPanelShots::theLanguagePairInTheSystemLocale_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("pair");
    QTest::newRow("none detected") << ""
                                   << "fr" << QStringLiteral("Auto \u2192 French");
    QTest::newRow("both named") << "de"
                                << "en" << QStringLiteral("German \u2192 English");
    QTest::newRow("a code without a name") << "de"
                                           << "xx" << QStringLiteral("German \u2192 XX");
}

// The interface is switched to German with --lang while the expected names stay English, which is
// what separates the system locale from the interface language.
void TestSelectionPanelShots::theLanguagePairInTheSystemLocale()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, pair);
    const UiShot::Result shot = UiShot::run(QStringLiteral("translate"),
                                            {"--state", "translating", "--lang", "de", "--arg",
                                             "source=" + source, "--arg", "target=" + target});
    QCOMPARE(shot.exitCode, 0);
    // The compact window: the content keeps its 82 pixels of height, and the parts add up to 196.
    QCOMPARE(shot.image.size(), QSize(480, 196));
    // The title shows the pair in capitals, "GERMAN → ENGLISH", while the row's detail below keeps
    // the names' own case.
    QCOMPARE(textOf(shot, QStringLiteral("translateTitle")), pair.toUpper());
    QCOMPARE(textOf(shot, QStringLiteral("translateStateRowDetail")), pair);
    // mirskBlue, #409CFF.
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    // The icon is recognised by its tint, not by its exact shape. More than ten matching pixels
    // are asked for, so a stray blended pixel is not enough and small rendering differences do no
    // harm.
    QVERIFY(pixelsNear(image, shot.item(QStringLiteral("translateStateRowIcon")),
                       QColor(0x40, 0x9C, 0xFF))
            > 10);
    // While translating there is no result to copy and no failure to repeat, so neither button may
    // exist.
    QVERIFY(!shot.hasItem(QStringLiteral("translateCopy")));
    QVERIFY(!shot.hasItem(QStringLiteral("translateRetry")));
}

// Covers the layout for short translations: the text shrinks to fit, is cut when that is not
// enough, and sits above a copy button.
void TestSelectionPanelShots::aShortTranslationInTheSerif()
{
    // 180 characters: still the short layout, cut at its lines.
    const QString translation = QStringLiteral("Ein kurzer Satz. ").repeated(10).left(180);
    // A message is passed along with the text. The preview has to show the translation and not the
    // message.
    const UiShot::Result shot = UiShot::run(
            QStringLiteral("translate"),
            {"--state", "preview", "--arg", "text=" + translation, "--arg", "message=<b>nie</b>"});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.image.size(), QSize(480, 196));
    QCOMPARE(textOf(shot, QStringLiteral("translateTitle")),
             QStringLiteral("GERMAN \u2192 ENGLISH"));
    const QJsonObject text = shot.item(QStringLiteral("translateShortText"));
    QCOMPARE(text.value("text").toString(), translation);
    // Plain text keeps markup in a translation from being interpreted; tags would appear as typed.
    QCOMPARE(text.value("textFormat").toString(), QStringLiteral("PlainText"));
    // The resolved family is the font really used. If the serif could not be loaded, a
    // substitute's name would show up here.
    QCOMPARE(text.value("fontResolvedFamily").toString(), QStringLiteral("DM Serif Display"));
    // Shrunk, but no further than 0.84 of 26.
    QVERIFY(text.value("pixelSize").toInt() >= 22);
    // The smallest size allowed is 26 * 0.84 = 21.84, which makes 22 the lowest whole pixel size.
    // Even shrunk, the text does not fit into three lines, so it must also report that it was
    // truncated.
    QVERIFY(text.value("lineCount").toInt() <= 3);
    QVERIFY(text.value("truncated").toBool());
    // The content area starts at 18 + 24 + 12 = 54 and ends at 54 + 82 = 136. On failure the
    // text's bottom edge is printed, to be compared with that 136.
    QVERIFY2(compactContent.contains(rectOf(text)),
             qPrintable(QString::number(rectOf(text).bottom())));
    // The two layouts exclude each other: a short translation has no scroll area, and the long one
    // has no short text item.
    QVERIFY(!shot.hasItem(QStringLiteral("translateScroll")));

    // A short one stays at full size.
    const UiShot::Result brief = UiShot::run(QStringLiteral("translate"), {"--state", "preview"});
    QCOMPARE(brief.item(QStringLiteral("translateShortText")).value("pixelSize").toInt(), 26);

    // Taken from the first shot, not from the brief one. The colours are compared as strings, so
    // the #AARRGGBB order and the capital digits matter.
    const QJsonArray gradient =
            shot.item(QStringLiteral("translateCopyFill")).value("gradient").toArray();
    QCOMPARE(gradient.size(), 2);
    QCOMPARE(gradient.at(0).toObject().value("color").toString(), QStringLiteral("#FF34C788"));
    QCOMPARE(gradient.at(1).toObject().value("color").toString(), QStringLiteral("#FF1F8E5C"));
    QVERIFY(shot.hasItem(QStringLiteral("translateCopyGlow")));
    // No --lang is passed for this shot, and the label is expected in the interface's English
    // wording.
    QCOMPARE(textOf(shot, QStringLiteral("translateCopyLabel")), english("translate.copy.action"));
    QCOMPARE(textOf(shot, QStringLiteral("translateCopyHintCtrlLabel")), QStringLiteral("Ctrl"));
    QCOMPARE(textOf(shot, QStringLiteral("translateCopyHintCLabel")), QStringLiteral("C"));
    // The whole button has to lie inside the picture, so a button pushed over the window's edge
    // fails.
    QVERIFY(QRectF(shot.image.rect()).contains(rectOf(shot.item(QStringLiteral("translateCopy")))));
}

void TestSelectionPanelShots::aLongTranslationScrolls()
{
    // 30 repetitions of 22 characters, less the trailing blank, make 659 characters, far above the
    // 180 that still count as short.
    const QString translation = QStringLiteral("A longer translation. ").repeated(30).trimmed();
    const UiShot::Result shot = UiShot::run(QStringLiteral("translate"),
                                            {"--state", "preview", "--arg", "text=" + translation});
    QCOMPARE(shot.exitCode, 0);
    // The window is 140 taller than the compact one, and all of it goes to the content: 222
    // instead of 82. The sum is 18 + 24 + 12 + 222 + 12 + 32 + 16 = 336.
    QCOMPARE(shot.image.size(), QSize(480, 336));
    const QJsonObject scroll = shot.item(QStringLiteral("translateScroll"));
    QCOMPARE(rectOf(scroll), QRectF(22, 54, 436, 222));
    // The indicator must be visible without any scrolling by the user and must not reach beyond
    // the area it belongs to.
    const QJsonObject indicator = shot.item(QStringLiteral("translateScrollIndicator"));
    QVERIFY(indicator.value("visible").toBool());
    QVERIFY(rectOf(scroll).contains(rectOf(indicator)));
    const QJsonObject text = shot.item(QStringLiteral("translateLongText"));
    QCOMPARE(text.value("text").toString(), translation);
    QCOMPARE(text.value("textFormat").toString(), QStringLiteral("PlainText"));
    // The long layout uses the sans serif at a fixed 15 pixels. It scrolls where the short layout
    // would shrink its text.
    QCOMPARE(text.value("fontResolvedFamily").toString(), QStringLiteral("Space Grotesk"));
    QCOMPARE(text.value("pixelSize").toInt(), 15);
    QCOMPARE(text.value("weight").toInt(), int(QFont::Medium));
    // More than the area holds: it scrolls.
    QVERIFY(text.value("height").toDouble() > 222);
    QVERIFY(!shot.hasItem(QStringLiteral("translateShortText")));
    QVERIFY(shot.hasItem(QStringLiteral("translateCopy")));
}

// Each row gives a state and what the panel shows for it. The button column names the single
// action button the state offers; an empty name means it offers none.
void TestSelectionPanelShots::theReadPanelByState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<QString>("button");

    const QColor warning(0xFF, 0xB3, 0x40);
    const QColor green(0x2E, 0xAB, 0x73);
    // The provider appears twice: in capitals as the header and in its own spelling as the detail.
    QTest::newRow("speaking") << "speaking"
                              << "ELEVENLABS" << english("read.speaking.title") << "ElevenLabs"
                              << "speaker.wave.2.fill" << QColor(0x40, 0x9C, 0xFF) << "readStop";
    QTest::newRow("stopped") << "stopped"
                             << "ELEVENLABS" << english("read.stopped.title")
                             << english("read.stopped.detail") << "pause.circle.fill" << warning
                             << "readDone";
    QTest::newRow("finished") << "finished"
                              << "ELEVENLABS" << english("read.done.title")
                              << english("read.done.detail") << "checkmark.circle.fill" << green
                              << "readDone";
    // Only this state shows the message handed to the tool, and its tags are expected literally in
    // the title. The header falls back to the general eyebrow text.
    QTest::newRow("error") << "error" << english("read.eyebrow").toUpper() << "<b>kaputt</b>"
                           << english("read.error.detail") << "exclamationmark.triangle.fill"
                           << warning << "readRetry";
    // Nothing can be stopped, closed or repeated from a button while the text is being captured,
    // hence the empty name.
    QTest::newRow("capturing") << "capturing" << english("read.eyebrow").toUpper()
                               << english("read.reading.title") << english("read.reading.detail")
                               << "doc.text.magnifyingglass" << green << "";
}

// Every state gets the same provider and message, so a row also shows which of the two its state
// leaves out.
void TestSelectionPanelShots::theReadPanelByState()
{
    QFETCH(QString, state);
    QFETCH(QString, header);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, symbol);
    QFETCH(QColor, tint);
    QFETCH(QString, button);
    const UiShot::Result shot = UiShot::run(
            QStringLiteral("read"),
            {"--state", state, "--arg", "provider=ElevenLabs", "--arg", "message=<b>kaputt</b>"});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.image.size(), QSize(480, 196));
    QCOMPARE(textOf(shot, QStringLiteral("readTitle")), header);
    const QJsonObject rowTitle = shot.item(QStringLiteral("readStateRowTitle"));
    QCOMPARE(rowTitle.value("text").toString(), title);
    QCOMPARE(rowTitle.value("textFormat").toString(), QStringLiteral("PlainText"));
    QCOMPARE(textOf(shot, QStringLiteral("readStateRowDetail")), detail);
    QVERIFY(compactContent.contains(rectOf(shot.item(QStringLiteral("readStateRow")))));

    // The symbol is checked by its name and the tint by its pixels, so a right icon in the wrong
    // colour fails as well.
    QCOMPARE(shot.item(QStringLiteral("readStateRowSymbol")).value("symbol").toString(), symbol);
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    QVERIFY(pixelsNear(image, shot.item(QStringLiteral("readStateRowIcon")), tint) > 10);

    // Checks presence and absence in one pass: the expected button must exist and the other two
    // must not. With an empty expected name all three must be missing.
    const QStringList buttons{"readStop", "readDone", "readRetry"};
    for (const QString &name : buttons)
        QCOMPARE(shot.hasItem(name), name == button);
    // The capturing state has no button whose position could be checked.
    if (!button.isEmpty())
        QVERIFY(QRectF(image.rect()).contains(rectOf(shot.item(button))));
    // The shortcut as it ships, only while speaking.
    QCOMPARE(shot.hasItem(QStringLiteral("readStopHint")), state == QLatin1String("speaking"));
    if (state == QLatin1String("speaking")) {
        // The three key caps are read by index, so their order counts as well as their labels.
        QCOMPARE((QStringList{textOf(shot, "readStopHintCap0Label"),
                              textOf(shot, "readStopHintCap1Label"),
                              textOf(shot, "readStopHintCap2Label")}),
                 (QStringList{"Alt", "Shift", "R"}));
    }
}

// The test only reads finished pictures and item data, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TestSelectionPanelShots)
#include "TestSelectionPanelShots.moc"
