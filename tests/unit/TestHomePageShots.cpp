/*
 * Renders the whole dashboard page through UiShot and checks the properties of named items in the
 * result instead of comparing pictures. shot() fixes the fixture, clock, zone, language and window
 * size, so the expected figures can be literals. The tests then compare texts, bar heights and
 * positions, and check that separate parts of the page agree on the same history.
 */
#include "UiShot.h"

#include <QTest>

// The home page in the dashboard as the snapshot tool renders it over a fixture history at a
// fixed clock: the crumb in the interface language, every figure with the German separators,
// the streak chain, and the content column's width in a wide window.
class TestHomePageShots : public QObject
{
    Q_OBJECT

private:
    // TZ is set just around the run, because the moment passed as --now carries no zone of its
    // own. The fixtures directory must be defined by the build as a string literal, since it is
    // joined to the slash at compile time.
    static UiShot::Result shot(const QString &fixture, const QString &language,
                               const QString &size = QStringLiteral("1100x900"))
    {
        qputenv("TZ", "Europe/Berlin");
        UiShot::Result result = UiShot::run(
                QStringLiteral("dashboard"),
                {QStringLiteral("--page"), QStringLiteral("home"), QStringLiteral("--fixture"),
                 QStringLiteral(VEXLO_FIXTURES_DIR "/") + fixture, QStringLiteral("--now"),
                 QStringLiteral("2025-03-14T10:00:00"), QStringLiteral("--lang"), language,
                 QStringLiteral("--size"), size});
        qunsetenv("TZ");
        return result;
    }
    static QString text(const UiShot::Result &result, const char *name)
    {
        // A missing "text" key reads as an empty string, so a changed item shows up as a failed
        // comparison.
        return result.item(QString::fromLatin1(name)).value("text").toString();
    }

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("crumb");
        // speedFactor, todayWords, todayDictations, todayActive, timeSaved, wordsTotal, streak
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<QStringList>("captionParts");
        QTest::addColumn<QList<double>>("streakHeights");

        // Round brackets matter here: they make twelve bars of 4.0, while braces would make a list
        // of the two numbers.
        const QList<double> empty(12, 4.0);
        QList<double> three = empty;
        // For a streak of three the bars are 5 + 11 · (1 − daysAgo / 3) high: 8.67 two days ago,
        // 12.33 yesterday and 16 today.
        three[9] = 8.67;
        three[10] = 12.33;
        three[11] = 16;
        // The total and the caption fit together: 25000 less the remaining 1.544 is 23456, shown
        // as "23,5k". Both language rows share this list, which is what pins the German separators
        // in the English interface.
        const QStringList basic{"3,3×", "1.234", "3", "7m 32s", "6h 48m", "23,5k", "3"};
        QTest::newRow("German") << "home-basic"
                                << "de" << QStringLiteral("FREITAG · 14. MÄRZ") << basic
                                << QStringList{"1.544", "25k"} << three;
        QTest::newRow("English") << "home-basic"
                                 << "en" << QStringLiteral("FRIDAY · 14. MARCH") << basic
                                 << QStringList{"1.544", "25k"} << three;
        // With no words the speed factor is a dash instead of a division by zero, and the caption
        // names the first milestone, 1k, with the full 1.000 still to go.
        QTest::newRow("empty history") << "history-empty"
                                       << "de" << QStringLiteral("FREITAG · 14. MÄRZ")
                                       << QStringList{"—", "0", "0", "0s", "0s", "0", "0"}
                                       << QStringList{"1.000", "1k"} << empty;
    }

    void figures()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, language);
        QFETCH(QString, crumb);
        QFETCH(QStringList, figures);
        QFETCH(QStringList, captionParts);
        QFETCH(QList<double>, streakHeights);

        const UiShot::Result result = shot(fixture, language);
        // Checked first, so a failed run is reported as such and not as a missing item.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.item(QStringLiteral("toolbarCrumb")).value("displayText").toString(), crumb);
        // Must keep the order of the figures column, as the two are matched by index. The loop
        // runs to figures.size(), so a row may not list more than these seven.
        const char *names[] = {"speedFactor", "todayWords", "todayDictations", "todayActive",
                               "timeSaved",   "wordsTotal", "streakNumber"};
        for (qsizetype index = 0; index < figures.size(); ++index)
            QCOMPARE(text(result, names[index]), figures.at(index));
        for (const QString &part : captionParts)
            QVERIFY2(text(result, "wordsCaption").contains(part),
                     qPrintable(text(result, "wordsCaption")));

        const QList<QJsonObject> bars = result.all(QStringLiteral("streakBar"));
        // The count is settled before the loop indexes into the twelve expected heights.
        QCOMPARE(bars.size(), 12);
        for (qsizetype index = 0; index < bars.size(); ++index)
            QVERIFY2(qAbs(bars.at(index).value("height").toDouble() - streakHeights.at(index))
                             < 0.01,
                     qPrintable(QString::number(index)));
        // There is one outline, and it shares its left edge with the last bar, which is today.
        // This holds for the empty history too.
        const QList<QJsonObject> outlines = result.all(QStringLiteral("streakOutline"));
        QCOMPARE(outlines.size(), 1);
        QCOMPARE(outlines.first().value("x").toDouble(), bars.last().value("x").toDouble());

        // The chart and the ring read the same history.
        const bool empty = fixture == QLatin1String("history-empty");
        // Index 5 is wordsTotal, so the ring's centre has to show the same text as the words card.
        QCOMPARE(result.item(QStringLiteral("ringCentre")).value("text").toString(), figures.at(5));
        QCOMPARE(result.item(QStringLiteral("weeklyThisWeek")).value("text").toString(),
                 empty ? QStringLiteral("0") : QStringLiteral("11.456"));
        QCOMPARE(result.all(QStringLiteral("recentRow")).size(), empty ? 0 : 5);
        QCOMPARE(result.item(QStringLiteral("recentEmpty")).value("visible").toBool(), empty);
    }

    // Markup in a dictated text or an application name is shown as it stands.
    void textsArePlain()
    {
        const UiShot::Result result = shot(QStringLiteral("home-basic"), QStringLiteral("de"));
        QCOMPARE(result.exitCode, 0);
        // The recent items come in display order, so the indexes below depend on how the fixture's
        // entries are sorted.
        const QList<QJsonObject> texts = result.all(QStringLiteral("recentText"));
        QCOMPARE(texts.size(), 5);
        QCOMPARE(texts.at(1).value("text").toString(),
                 QStringLiteral("<b>Kein Fettdruck</b> – Markup bleibt Text."));
        // The text alone would look the same if the item rendered it as rich text; the format
        // proves that the tags are not interpreted.
        QCOMPARE(texts.at(1).value("textFormat").toString(), QStringLiteral("PlainText"));
        QCOMPARE(result.all(QStringLiteral("recentTime")).first().value("text").toString(),
                 QStringLiteral("09:42"));
        QCOMPARE(result.all(QStringLiteral("recentTime")).at(2).value("text").toString(),
                 QStringLiteral("00:30"));
    }

    // In a wide window the padded column stays 1280 wide and centred.
    void wideWindowKeepsTheColumn()
    {
        const UiShot::Result result = shot(QStringLiteral("home-basic"), QStringLiteral("de"),
                                           QStringLiteral("1900x900"));
        QCOMPARE(result.exitCode, 0);
        const QJsonObject page = result.item(QStringLiteral("homePage"));
        const QJsonObject column = result.item(QStringLiteral("homeColumn"));
        const QJsonObject content = result.item(QStringLiteral("homeContent"));
        QCOMPARE(column.value("width").toDouble(), 1280.0);
        // 1280 less a padding of 24 on both sides leaves 1232, and the next line checks that the
        // left padding is the 24.
        QCOMPARE(content.value("width").toDouble(), 1232.0);
        QCOMPARE(content.value("x").toDouble() - column.value("x").toDouble(), 24.0);
        const double left = column.value("x").toDouble() - page.value("x").toDouble();
        const double right = page.value("width").toDouble() - left - 1280;
        // The margins may differ by half a pixel, as the space left over need not divide evenly.
        QVERIFY2(qAbs(left - right) <= 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        // Makes sure the page really is wider than the column; with no margin to spare the
        // centring check would prove nothing.
        QVERIFY(left > 100);
    }
};

QTEST_MAIN(TestHomePageShots)
#include "TestHomePageShots.moc"
