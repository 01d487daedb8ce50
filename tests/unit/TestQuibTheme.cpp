/*
 * Evaluates QML expressions against the Quib singleton and compares the resulting colours and
 * fonts with expected values. Nearly everything passes through evaluate(), which wraps an
 * expression in a throwaway object and hands back its value. The colour and face tests are table
 * driven, each row supplying the piece of QML to evaluate. One engine serves the whole run, so
 * state held by the singleton carries over from one evaluation to the next.
 */
#include "LogCapture.h"
#include "ui/QmlModule.h"

#include <QColor>
#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

// The theme as views see it: every value read through the QML singleton.
class TestQuibTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tokens_data();
    void tokens();
    void heatmapLevels();
    void faces_data();
    void faces();
    void unknownFaceFallsBackOnce();
    void systemTextStyles();

private:
    QVariant evaluate(const QString &expression);

    // QML singletons exist once per engine, so the tests share one Quib instance.
    QQmlEngine m_engine;
};

void TestQuibTheme::initTestCase()
{
    // Registration has to come before the first evaluate(), whose snippet imports Vexlo.
    QmlModule::registerTypes();
}

// The expression becomes the initial value of a property: "Quib.brandMint" turns into `property
// var value: Quib.brandMint`. If the snippet doesn't compile or can't be created, the error is
// logged and an invalid QVariant returned, which then fails the caller's comparison.
QVariant TestQuibTheme::evaluate(const QString &expression)
{
    QQmlComponent component(&m_engine);
    component.setData(
            QStringLiteral("import QtQml\nimport Vexlo\nQtObject { property var value: %1 }")
                    .arg(expression)
                    .toUtf8(),
            QUrl());
    // The caller owns what create() returns. The value is read into a QVariant before the object
    // is destroyed at the end of the function.
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        qWarning() << component.errorString();
        return {};
    }
    return object->property("value");
}

void TestQuibTheme::tokens_data()
{
    // The row values are streamed in the order of these columns, and QFETCH finds them by name and
    // exact type, so a change here must be repeated in the row helper and in tokens().
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<double>("alpha");

    // The token serves twice, as the row's label in the test output and as the property name
    // looked up on Quib.
    const auto row = [](const char *token, int red, int green, int blue, double alpha) {
        QTest::newRow(token) << QString::fromLatin1(token) << red << green << blue << alpha;
    };
    row("brandPrimary", 46, 171, 115, 1.0);
    row("brandBright", 52, 199, 136, 1.0);
    row("brandMint", 63, 227, 154, 1.0);
    // The three share brandPrimary's components and differ only in opacity.
    row("brandFaint", 46, 171, 115, 0.10);
    row("brandMuted", 46, 171, 115, 0.22);
    row("strokeBrand", 46, 171, 115, 0.60);
    row("mirskBlue", 64, 156, 255, 1.0);
    row("oskelIndigo", 124, 138, 255, 1.0);
    row("statusWarning", 255, 179, 64, 1.0);
    row("statusError", 255, 98, 89, 1.0);
    row("surfaceBackground", 26, 26, 24, 1.0);
    row("surfaceCard", 255, 255, 255, 0.04);
    row("surfaceSunken", 255, 255, 255, 0.02);
    row("surfaceElevated", 255, 255, 255, 0.06);
    row("surfaceInput", 255, 255, 255, 0.04);
    row("surfaceRowHover", 255, 255, 255, 0.04);
    row("textPrimary", 255, 255, 255, 0.96);
    row("textSecondary", 255, 255, 255, 0.66);
    row("textTertiary", 255, 255, 255, 0.42);
    row("textQuaternary", 255, 255, 255, 0.26);
    row("strokeHairline", 255, 255, 255, 0.08);
    row("strokeStrong", 255, 255, 255, 0.22);
    row("commandViolet", 199, 161, 255, 1.0);
    row("waveformTop", 114, 233, 176, 1.0);
    row("darkGreen", 31, 142, 92, 1.0);
    row("materialStandIn", 20, 20, 19, 0.55);
    row("labelPrimary", 255, 255, 255, 0.85);
    row("labelSecondary", 255, 255, 255, 0.55);
}

void TestQuibTheme::tokens()
{
    QFETCH(QString, token);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(double, alpha);

    const QVariant value = evaluate(QStringLiteral("Quib.") + token);
    // The type is checked before the conversion because a QVariant holding a string such as
    // "#3fe39a" would also convert to a QColor, hiding a token that isn't declared as a colour.
    QCOMPARE(value.metaType().id(), QMetaType::QColor);
    const QColor colour = value.value<QColor>();
    QCOMPARE(colour.spec(), QColor::Rgb);
    QCOMPARE(colour.red(), red);
    QCOMPARE(colour.green(), green);
    QCOMPARE(colour.blue(), blue);
    // QColor keeps 16 bits per component, so 0.22 is stored as 14418/65535, about 0.220005, well
    // within the tolerance. An alpha rounded to 8 bits would be 56/255, about 0.2196, and miss it
    // by a factor of four.
    QVERIFY2(qAbs(colour.alphaF() - alpha) < 1e-4, qPrintable(QString::number(colour.alphaF())));
}

void TestQuibTheme::heatmapLevels()
{
    const QVariantList levels = evaluate(QStringLiteral("Quib.heatmapLevels")).toList();
    // A wrong size ends the test here, before at() could run past the end of the list.
    QCOMPARE(levels.size(), 5);
    // Level 0 is the warm off-white of a day without activity, not a brand colour.
    const QColor empty = levels.at(0).value<QColor>();
    // Only the 24 colour bits are compared; the opacity has its own check with a tolerance.
    QCOMPARE(empty.rgb() & 0xFFFFFF, QColor(237, 234, 226).rgb() & 0xFFFFFF);
    QVERIFY(qAbs(empty.alphaF() - 0.055) < 1e-4);
    // Levels 1 to 4 share the brand green and differ in opacity alone. The array starts at level
    // 1, hence the offset: level 3 is compared with rising[2], 0.66.
    const double rising[] = {0.22, 0.42, 0.66, 0.95};
    for (int index = 1; index < 5; ++index) {
        const QColor level = levels.at(index).value<QColor>();
        QCOMPARE(level.rgb() & 0xFFFFFF, QColor(46, 171, 115).rgb() & 0xFFFFFF);
        QVERIFY2(qAbs(level.alphaF() - rising[index - 1]) < 1e-4,
                 qPrintable(QString::number(index)));
    }
}

void TestQuibTheme::faces_data()
{
    // This column holds the argument list as QML source, quotes included, so a row can leave out
    // the weight and show which one the face brings along.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");

    QTest::newRow("serif title") << "\"DMSerifDisplay-Regular\", 22"
                                 << "DM Serif Display" << 22 << 400 << false;
    QTest::newRow("serif italic") << "\"DMSerifDisplay-Italic\", 22"
                                  << "DM Serif Display" << 22 << 400 << true;
    // Without a weight argument this face gives 300, while the row after it shows that a third
    // argument of 600 replaces that.
    QTest::newRow("text face is light") << "\"SpaceGrotesk-Light\", 13"
                                        << "Space Grotesk" << 13 << 300 << false;
    QTest::newRow("explicit weight wins") << "\"SpaceGrotesk-Light\", 13, 600"
                                          << "Space Grotesk" << 13 << 600 << false;
    QTest::newRow("mono medium") << "\"GeistMono-Regular\", 11, 500"
                                 << "Geist Mono" << 11 << 500 << false;
    // Pixel sizes are whole numbers in QFont, so fractional requests are rounded: 11.5 becomes 12
    // and 9.5 becomes 10, while 14.4 becomes 14.
    QTest::newRow("half rounds up") << "\"GeistMono-Regular\", 11.5"
                                    << "Geist Mono" << 12 << 400 << false;
    QTest::newRow("9.5 to 10") << "\"SpaceGrotesk-Light\", 9.5"
                               << "Space Grotesk" << 10 << 300 << false;
    QTest::newRow("14.4 down") << "\"SpaceGrotesk-Light\", 14.4"
                               << "Space Grotesk" << 14 << 300 << false;
    QTest::newRow("system font") << "\"\", 12, 700"
                                 << "Inter" << 12 << 700 << false;
}

void TestQuibTheme::faces()
{
    QFETCH(QString, call);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);
    QFETCH(bool, italic);

    // The arguments complete a call such as Quib.face("GeistMono-Regular", 11, 500). family()
    // gives the family that was asked for, so the check doesn't depend on which fonts are
    // installed.
    const QFont font = evaluate(QStringLiteral("Quib.face(%1)").arg(call)).value<QFont>();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.weight(), weight);
    QCOMPARE(font.italic(), italic);
}

void TestQuibTheme::unknownFaceFallsBackOnce()
{
    // The capture spans both rounds, and the expected list has a single entry, so a second warning
    // for the same name would fail the test. The name has to be one that no earlier test asks for,
    // as its warning would then come before the capture.
    LogCapture log;
    for (int round = 0; round < 2; ++round) {
        const QFont font =
                evaluate(QStringLiteral("Quib.face(\"Helvetica-Bold\", 14)")).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Inter"));
        QCOMPARE(font.pixelSize(), 14);
    }
    QCOMPARE(
            log.linesStartingWith(QStringLiteral("[Vexlo.theme]")),
            QStringList{QStringLiteral("[Vexlo.theme] No face named \"Helvetica-Bold\"; the system "
                                       "font stands in")});
}

void TestQuibTheme::systemTextStyles()
{
    const QFont callout = evaluate(QStringLiteral("Quib.callout")).value<QFont>();
    QCOMPARE(callout.family(), QStringLiteral("Inter"));
    QCOMPARE(callout.pixelSize(), 12);
    const QFont caption = evaluate(QStringLiteral("Quib.caption2")).value<QFont>();
    QCOMPARE(caption.family(), QStringLiteral("Inter"));
    QCOMPARE(caption.pixelSize(), 10);
}

// Fonts need a GUI application, which QTEST_MAIN creates when QtGui is linked in.
QTEST_MAIN(TestQuibTheme)
#include "TestQuibTheme.moc"
