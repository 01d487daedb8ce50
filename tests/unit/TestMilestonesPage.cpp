// The milestones page as the snapshot tool draws it over real history files: a history on its
// way to the second milestone, one past the last, and none at all.
#include "UiShot.h"

#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {

// Draws the page with a fixed current time, so that dates, "in 8 Tg." and the heatmap come out the
// same on whatever day the test runs.
UiShot::Result shot(const QString &fixture, const QString &language, const QString &size)
{
    QStringList options{QStringLiteral("--page"), QStringLiteral("milestones"),
                        QStringLiteral("--now"),  QStringLiteral("2025-03-14T10:00:00"),
                        QStringLiteral("--lang"), language,
                        QStringLiteral("--size"), size};
    // An empty name leaves the option out altogether, which is how noHistory() asks for a page
    // without a history file.
    if (!fixture.isEmpty())
        options << QStringLiteral("--fixture") << QStringLiteral(VEXLO_FIXTURES_DIR "/") + fixture;
    // Set before the run and removed after it, so that the page's days begin and end at midnight
    // in Berlin whatever zone the machine uses.
    qputenv("TZ", "Europe/Berlin");
    UiShot::Result result = UiShot::run(QStringLiteral("dashboard"), options);
    qunsetenv("TZ");
    return result;
}

// An item without this property gives an empty string, so absence is tested with hasItem() and not
// with this.
QString text(const UiShot::Result &shot, const QString &name)
{
    return shot.item(name).value(QStringLiteral("text")).toString();
}

QStringList texts(const UiShot::Result &shot, const QString &name)
{
    QStringList result;
    for (const QJsonObject &item : shot.all(name))
        result.append(item.value(QStringLiteral("text")).toString());
    return result;
}

double width(const UiShot::Result &shot, const QString &name)
{
    return shot.item(name).value(QStringLiteral("width")).toDouble();
}

} // namespace

class TestMilestonesPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 5.500 words since 3 March: 1k reached on the 5th, 10k next at about 611 words a day.
    void onTheWayToTheSecondMilestone()
    {
        const UiShot::Result page =
                shot(QStringLiteral("words-5500"), QStringLiteral("de"), QStringLiteral("880x600"));
        // Checked before anything else, so that a failed run shows its own error output and not a
        // row of missing items.
        QVERIFY2(page.exitCode == 0, qPrintable(page.errorOutput));

        QCOMPARE(text(page, QStringLiteral("milestonesTotal")), QStringLiteral("5.500"));
        QVERIFY(text(page, QStringLiteral("milestonesSubtitle")).contains("1.000.000"));
        QCOMPARE(text(page, QStringLiteral("journeyTitle")),
                 QStringLiteral("1 von 7 Meilensteinen erreicht"));
        QCOMPARE(text(page, QStringLiteral("sinceText")), QStringLiteral("Seit 3. März"));
        QCOMPARE(page.all(QStringLiteral("milestoneNode")).size(), 7);
        QCOMPARE(texts(page, QStringLiteral("nodeLabel")),
                 QStringList({"1k", "10k", "25k", "50k", "100k", "250k", "1M"}));
        // Seven nodes but two captions: the reached one has its day, the next one its projection,
        // the five later ones nothing. At about 611 words a day the missing 4,500 take 7.4 days,
        // rounded up to 8.
        QCOMPARE(texts(page, QStringLiteral("nodeCaption")), QStringList({"5. März", "in 8 Tg."}));
        QCOMPARE(text(page, QStringLiteral("milestonesCounter")), QStringLiteral("5.500 / 10.000"));
        QVERIFY(text(page, QStringLiteral("remainSentence")).contains("4.500"));
        QVERIFY(text(page, QStringLiteral("projectionText")).contains("10k in etwa 8 Tg."));

        const double line = width(page, QStringLiteral("timelineLine"));
        // Guards the next check, which a line of no width would pass as well.
        QVERIFY(line > 400);
        // Seven nodes leave six gaps. With one node reached and half of the following segment
        // done, the fill covers half a gap, 0.5 / 6 of the line; half a pixel is allowed for
        // rounding.
        QVERIFY(qAbs(width(page, QStringLiteral("timelineFill")) - line * 0.5 / 6) < 0.5);
        // The track covers only the segment from 1,000 to 10,000, so the same 5,500 words fill
        // half of it.
        QVERIFY(qAbs(width(page, QStringLiteral("trackFill")) - width(page, "track") / 2) < 0.5);

        const QList<QJsonObject> cells = page.all(QStringLiteral("heatmapCell"));
        // Twelve weeks of seven days.
        QCOMPARE(cells.size(), 84);
        QSet<QString> colours;
        for (const QJsonObject &cell : cells)
            colours.insert(cell.value(QStringLiteral("color")).toString());
        // Counts the different shades without fixing which colours they are, so a change of
        // palette does not break the test.
        QCOMPARE(colours.size(), 5);
        // Each weekday's label beside its row, blank ones included.
        const QList<QJsonObject> labels = page.all(QStringLiteral("heatmapRowLabel"));
        QCOMPARE(texts(page, QStringLiteral("heatmapRowLabel")),
                 QStringList({"Mo", "", "Mi", "", "Fr", "", "So"}));
        // The cells are listed row by row with twelve to a row, so row * 12 is the first cell of a
        // weekday: "Mi" is row 2 and begins at cell 24.
        for (int row = 0; row < 7; ++row)
            QCOMPARE(labels.at(row).value("y").toDouble(), cells.at(row * 12).value("y").toDouble());
        // The column fits the 880 wide window, the cards show.
        const QJsonObject heatmap = page.item(QStringLiteral("heatmapCard"));
        QVERIFY(heatmap.value("x").toDouble() + heatmap.value("width").toDouble() <= 880);
        QVERIFY(page.item(QStringLiteral("journeyCard")).value("y").toDouble() < 600);
    }

    // Past 1.000.000: every node has its day, in English month names.
    void everyMilestoneReached()
    {
        const UiShot::Result page =
                shot(QStringLiteral("words-1m"), QStringLiteral("en"), QStringLiteral("980x700"));
        QVERIFY2(page.exitCode == 0, qPrintable(page.errorOutput));

        // The grouping dot stays in the English page too; only words and month names change with
        // the language.
        QCOMPARE(text(page, QStringLiteral("milestonesTotal")), QStringLiteral("1.064.200"));
        QCOMPARE(text(page, QStringLiteral("journeyTitle")),
                 QStringLiteral("7 of 7 milestones reached"));
        QCOMPARE(texts(page, QStringLiteral("nodeCaption")),
                 QStringList({"2. May", "10. Jun", "15. Jul", "20. Aug", "1. Oct", "5. Dec",
                              "10. Mar"}));
        // The 64,200 words past the last threshold must not push the fill beyond the line, so both
        // widths are equal.
        QCOMPARE(width(page, QStringLiteral("timelineFill")),
                 width(page, QStringLiteral("timelineLine")));
        QCOMPARE(width(page, QStringLiteral("trackFill")), width(page, QStringLiteral("track")));
        // Once all is reached, one closing text takes the place of the counter, the remaining
        // words and the projection, which are absent and not merely empty.
        QVERIFY(page.hasItem(QStringLiteral("completeText")));
        QVERIFY(!page.hasItem(QStringLiteral("milestonesCounter")));
        QVERIFY(!page.hasItem(QStringLiteral("remainSentence")));
        QVERIFY(!page.hasItem(QStringLiteral("projectionText")));
    }

    // With no fixture the page still draws in full: the first milestone is the target, and
    // everything that needs a date or a rate is left out.
    void noHistory()
    {
        const UiShot::Result page =
                shot(QString(), QStringLiteral("de"), QStringLiteral("980x700"));
        QVERIFY2(page.exitCode == 0, qPrintable(page.errorOutput));

        QCOMPARE(text(page, QStringLiteral("milestonesTotal")), QStringLiteral("0"));
        QCOMPARE(text(page, QStringLiteral("journeyTitle")),
                 QStringLiteral("0 von 7 Meilensteinen erreicht"));
        QVERIFY(!page.hasItem(QStringLiteral("sinceText")));
        // Not even the next node has a caption, as no rate can be worked out without recent words.
        QVERIFY(!page.hasItem(QStringLiteral("nodeCaption")));
        QCOMPARE(width(page, QStringLiteral("timelineFill")), 0.0);
        QCOMPARE(text(page, QStringLiteral("milestonesCounter")), QStringLiteral("0 / 1.000"));
        QVERIFY(text(page, QStringLiteral("projectionText")).contains("Diktiere an ein paar Tagen"));
        QSet<QString> colours;
        for (const QJsonObject &cell : page.all(QStringLiteral("heatmapCell")))
            colours.insert(cell.value(QStringLiteral("color")).toString());
        // Exactly one colour shows two things: the cells are drawn even without a history, and
        // none of them is shaded differently.
        QCOMPARE(colours.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMilestonesPage)
#include "TestMilestonesPage.moc"
