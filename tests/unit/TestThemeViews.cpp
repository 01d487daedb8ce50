#include "UiShot.h"

#include <QTest>

// The theme's views as the snapshot tool renders them, and the tool's own refusals.
class TestThemeViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data();
    void refusals();
    void eyebrowShowsMarkupAsText();
};

void TestThemeViews::refusals_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("named");

    QTest::newRow("unknown component") << "nosuchview" << QStringList{} << "\"nosuchview\"";
    QTest::newRow("unknown state")
            << "eyebrow" << QStringList{"--state", "sleeping"} << "\"sleeping\"";
    QTest::newRow("unknown argument")
            << "eyebrow" << QStringList{"--arg", "colour=red"} << "\"colour\"";
    QTest::newRow("argument without value")
            << "eyebrow" << QStringList{"--arg", "text"} << "\"text\"";
}

void TestThemeViews::refusals()
{
    QFETCH(QString, component);
    QFETCH(QStringList, options);
    QFETCH(QString, named);

    const UiShot::Result shot = UiShot::run(component, options);
    QCOMPARE(shot.exitCode, 2);
    QVERIFY(shot.image.isNull());
    const QStringList lines = shot.errorOutput.trimmed().split(QLatin1Char('\n'));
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
    QCOMPARE(eyebrow.value("text").toString(), QStringLiteral("Hallo <b>Welt</b>"));
    QCOMPARE(eyebrow.value("textFormat").toString(), QStringLiteral("PlainText"));
    QCOMPARE(eyebrow.value("displayText").toString(), QStringLiteral("HALLO <B>WELT</B>"));
    QCOMPARE(eyebrow.value("fontFamily").toString(), QStringLiteral("Geist Mono"));
    QCOMPARE(eyebrow.value("pixelSize").toInt(), 11);
    QCOMPARE(eyebrow.value("weight").toInt(), 500);
    // Fonts keep letter spacing in 1/64 pixel.
    QVERIFY(qAbs(eyebrow.value("letterSpacing").toDouble() - 0.88) <= 1.0 / 64);
    QCOMPARE(eyebrow.value("color").toString(), QStringLiteral("#6BFFFFFF"));
    // The shot is the label's own size on a transparent background.
    QCOMPARE(shot.image.size(),
             QSize(qRound(eyebrow.value("width").toDouble()),
                   qRound(eyebrow.value("height").toDouble())));
    QCOMPARE(qAlpha(shot.image.pixel(0, 0)), 0);
}

QTEST_GUILESS_MAIN(TestThemeViews)
#include "TestThemeViews.moc"
