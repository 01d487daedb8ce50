// The improve panel's window as the snapshot tool renders it: what the user reads and which
// words are marked, and that neither the selection nor an error message is read as markup.
#include "ShotPixels.h"
#include "UiShot.h"

#include "support/StringsTable.h"

#include <QRegularExpression>
#include <QTest>

namespace {

QString english(const char *key)
{
    // Loaded at the first call and kept for the later ones. The path starts at the source
    // directory set at build time, so the working directory does not matter.
    static const StringsTable table = StringsTable::load(QStringLiteral(
            VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/en.lproj/Localizable.strings"));
    // An unknown key gives an empty string, which then fails the comparison with a title that has
    // text.
    return table.value(QString::fromLatin1(key)).value_or(QString());
}

// Whether the item lies wholly within the window. An object without these values reads as zeros,
// and the empty rectangle that makes is refused.
bool inside(const QJsonObject &item, const QSize &window)
{
    const QRectF rect(item.value("x").toDouble(), item.value("y").toDouble(),
                      item.value("width").toDouble(), item.value("height").toDouble());
    return !rect.isEmpty() && QRectF(QPointF(), window).contains(rect);
}

// Rounds outwards to whole pixels, so that partly covered pixels at the item's edge are searched
// too.
QRect rectOf(const QJsonObject &item)
{
    return QRectF(item.value("x").toDouble(), item.value("y").toDouble(),
                  item.value("width").toDouble(), item.value("height").toDouble())
            .toAlignedRect();
}

// The words of a block's markup with their look: "word|colour|struck".
QStringList markedWords(const QString &markup)
{
    // A word may not contain "<". If one were written without escaping, its font element would not
    // match and the word would be missing from the list, which fails the comparison.
    static const QRegularExpression token(
            QStringLiteral(R"re((<s>)?<font color="(#[0-9a-f]{8})">([^<]*)</font>(</s>)?)re"));
    QStringList words;
    // `<s><font color="#42ffffff">Tset.</font></s>` becomes "Tset.|#42ffffff|struck"; without the
    // opening `<s>` the last part is left out.
    for (const QRegularExpressionMatch &match : token.globalMatch(markup))
        words.append(match.captured(3) + QLatin1Char('|') + match.captured(2)
                     + (match.capturedLength(1) ? QStringLiteral("|struck") : QString()));
    return words;
}

} // namespace

// Each test renders the panel through `UiShot::run`, checks the exit code before anything else,
// and then reads the image and the items by their names. Item rectangles are used as image pixels
// without scaling.
class TestSelectionImproveShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacementShowsTheChangedWords();
    void errorShowsTheMessageAsItStands();
    void selectionIsNeverMarkup_data();
    void selectionIsNeverMarkup();
    void heightAndActionsByState_data();
    void heightAndActionsByState();
};

void TestSelectionImproveShots::replacementShowsTheChangedWords()
{
    // The texts differ in their last word alone, so each side has three kept words and one marked
    // one.
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("improve"),
                        {"--state", "replaced", "--arg", "before=Das ist ein Tset.", "--arg",
                         "after=Das ist ein Test.", "--arg", "outcome=pasted", "--at", "100"});
    QCOMPARE(shot.exitCode, 0);
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(480, 244));
    QCOMPARE(shot.item(QStringLiteral("improveTitle")).value("text").toString(),
             english("improve.replaced.eyebrow").toUpper());

    // textSecondary, textQuaternary struck through; textPrimary, brandPrimary.
    const QJsonObject before = shot.item(QStringLiteral("improveBeforeText"));
    const QJsonObject after = shot.item(QStringLiteral("improveAfterText"));
    QCOMPARE(before.value("textFormat").toString(), QStringLiteral("StyledText"));
    QCOMPARE(markedWords(before.value("text").toString()),
             (QStringList{"Das|#a8ffffff", "ist|#a8ffffff", "ein|#a8ffffff",
                          "Tset.|#42ffffff|struck"}));
    QCOMPARE(markedWords(after.value("text").toString()),
             (QStringList{"Das|#f5ffffff", "ist|#f5ffffff", "ein|#f5ffffff", "Test.|#ff2eab73"}));
    // One plain space between the words, nothing else outside them.
    QVERIFY(!before.value("text").toString().contains(QStringLiteral("</s> <s>")));
    // Four words have three gaps.
    QCOMPARE(after.value("text").toString().count(QStringLiteral("</font> <font")), 3);

    // "Test." is drawn green, on the faint green box; nothing of the before block is.
    const QRect afterText = rectOf(after);
    // More than ten pixels, so that a stray match is not taken for the drawn word.
    QVERIFY(ShotPixels::near(image, afterText, QColor(0x2E, 0xAB, 0x73)) > 10);
    QVERIFY(ShotPixels::near(image, rectOf(before), QColor(0x2E, 0xAB, 0x73)) == 0);
    // Four pixels outside the text's corner, to read the background of the box and not a letter.
    // The panel's colour is taken beside the before text in the same way.
    const QColor box = image.pixelColor(afterText.left() - 4, afterText.top() - 4);
    const QColor panel = image.pixelColor(rectOf(before).left() - 4, rectOf(before).top() + 4);
    // The tint is faint, so a lead of four steps in green is enough. Green must also exceed red,
    // as a merely lighter grey would pass the first condition.
    QVERIFY2(box.green() > panel.green() + 3 && box.green() > box.red(),
             qPrintable(box.name() + QLatin1Char(' ') + panel.name()));

    for (const char *name : {"improveUndoCtrl", "improveUndoZ", "improveDone", "improveClose"})
        QVERIFY2(inside(shot.item(QString::fromLatin1(name)), image.size()), name);
    QCOMPARE(shot.item(QStringLiteral("improveUndoCtrlLabel")).value("text").toString(),
             QStringLiteral("Ctrl"));
}

void TestSelectionImproveShots::errorShowsTheMessageAsItStands()
{
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("improve"),
                        {"--state", "error", "--arg", "message=<b>kaputt</b>", "--at", "100"});
    QCOMPARE(shot.exitCode, 0);
    // The text and its format are checked together: the same string in a rich format would show a
    // bold word instead of the tags.
    const QJsonObject title = shot.item(QStringLiteral("improveStateRowTitle"));
    QCOMPARE(title.value("text").toString(), QStringLiteral("<b>kaputt</b>"));
    QCOMPARE(title.value("textFormat").toString(), QStringLiteral("PlainText"));
    QCOMPARE(shot.item(QStringLiteral("improveStateRowDetail")).value("text").toString(),
             english("improve.error.detail"));
    QCOMPARE(shot.item(QStringLiteral("improveTitle")).value("text").toString(),
             english("improve.eyebrow").toUpper());
    // The warning tint: statusWarning, #FFB340.
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    QVERIFY(ShotPixels::near(image, rectOf(shot.item(QStringLiteral("improveStateRowIcon"))),
                             QColor(0xFF, 0xB3, 0x40))
            > 10);
    QVERIFY(inside(shot.item(QStringLiteral("improveRetry")), image.size()));
}

void TestSelectionImproveShots::selectionIsNeverMarkup_data()
{
    QTest::addColumn<QString>("before");
    // The "a" also stands in the after text, so this row covers the escaping of changed words and
    // a kept one.
    QTest::newRow("an image tag") << QStringLiteral("<img src=x> a");
    // The text already holds an entity, which must reach the user as the five characters "&amp;"
    // and not as "&".
    QTest::newRow("an entity and a font tag") << QStringLiteral("&amp; <font color=red>x</font>");
}

void TestSelectionImproveShots::selectionIsNeverMarkup()
{
    QFETCH(QString, before);
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("improve"),
                        {"--state", "replaced", "--arg", QStringLiteral("before=") + before,
                         "--arg", "after=a", "--at", "100"});
    QCOMPARE(shot.exitCode, 0);
    const QStringList words =
            markedWords(shot.item(QStringLiteral("improveBeforeText")).value("text").toString());
    // Only the word counts here, not its colour or strike. No row contains "|", so cutting at the
    // first one is exact.
    QStringList shown;
    for (const QString &word : words)
        shown.append(word.section(QLatin1Char('|'), 0, 0));
    // Escaped word by word: the words as they stand once the escapes are read back.
    QString joined = shown.join(QLatin1Char(' '));
    // "&amp;" has to come last. The word "&amp;" is escaped to "&amp;amp;" and read back to
    // "&amp;"; done first, this step could produce a new "&lt;" that a later one would turn into
    // "<".
    joined.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // The rows have single blanks between their words, so joining with one blank restores the
    // text.
    QCOMPARE(joined, before);
}

void TestSelectionImproveShots::heightAndActionsByState_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // 40 times 5 are 200 characters, enough for the tall panel.
    const QString longText = QStringLiteral("Wort ").repeated(40);
    QTest::newRow("idle") << QStringList{"--state", "idle"} << 244 << QStringList{"improveStateRow"}
                          << QStringList{"improveDone", "improveRetry", "improveUndoHint"};
    QTest::newRow("unchanged") << QStringList{"--state", "unchanged"} << 244
                               << QStringList{"improveStateRow"}
                               << QStringList{"improveDone", "improveRetry"};
    // The same state as after pasting, but with another outcome: the undo hint must be gone while
    // the text and the done button stay.
    QTest::newRow("replaced by accessibility")
            << QStringList{"--state", "replaced", "--arg", "outcome=accessibility"} << 244
            << QStringList{"improveDone", "improveBeforeText"}
            << QStringList{"improveUndoHint", "improveRetry", "improveStateRow"};
    // One long side makes the window tall, and only that side's text is expected under the "Edit"
    // name; the short one keeps its "Text" item.
    QTest::newRow("long before, short after")
            << QStringList{"--state", "replaced",  "--arg", "before=" + longText,
                           "--arg",   "after=kurz"}
            << 408 << QStringList{"improveBeforeEdit", "improveAfterText", "improveDone"}
            << QStringList{};
}

void TestSelectionImproveShots::heightAndActionsByState()
{
    QFETCH(QStringList, options);
    QFETCH(int, height);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const UiShot::Result shot = UiShot::run(QStringLiteral("improve"), options);
    QCOMPARE(shot.exitCode, 0);
    // The width is the same in every state; only the height follows the row.
    QCOMPARE(shot.image.size(), QSize(480, height));
    for (const QString &name : present)
        QVERIFY2(shot.item(name).value("visible").toBool(), qPrintable(name));
    // An object without a "visible" value reads as false, so an item counts as absent whether it
    // is hidden or has no such value. In the loop above, the same reading makes the check fail.
    for (const QString &name : absent)
        QVERIFY2(!shot.item(name).value("visible").toBool(), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestSelectionImproveShots)
#include "TestSelectionImproveShots.moc"
