/*
 * Checks the onboarding controls by writing a line or two of QML for each case, loading it into a
 * fresh QuickScene and reading sizes and colours back from the root or from named parts inside it.
 * Expected values come from the data tables or from the C++ palettes Quib and OnboardingPalette,
 * which the QML side has to agree with. The mouse is used only for the pressed button; the other
 * states are set through properties.
 */
#include "QuickScene.h"

#include "ui/onboarding/OnboardingPalette.h"
#include "ui/theme/Quib.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The onboarding's buttons, page dots, key caps and toggle as QML items: their sizes, and the
// colours that follow only pressed and enabled.
class TestOnboardingControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void palette_data();
    void palette();
    void buttonFrame_data();
    void buttonFrame();
    void disabledButtonKeepsItsRestingLook_data();
    void disabledButtonKeepsItsRestingLook();
    void primaryButtonPressed();
    void dots_data();
    void dots();
    void keycaps_data();
    void keycaps();
    void plusSignsBetweenKeys_data();
    void plusSignsBetweenKeys();
    void toggleKnobFollowsOn();
};

namespace {

// Reads the colour through the property system, as the QML types have no C++ class here. An item
// without the property gives an invalid QColor.
QColor colourOf(const QQuickItem *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

// Puts the given properties into the braces of one OnboardingButton. Several are separated by
// semicolons, as in "kind: \"ghost\"; small: true".
QByteArray button(const QString &properties)
{
    return QStringLiteral("import QtQuick\nimport Vexlo\nOnboardingButton { text: \"Weiter\"; %1 }")
            .arg(properties)
            .toUtf8();
}

} // namespace

// The colours are written out as numbers, not taken from OnboardingPalette, so the table does not
// move along when a constant there changes. A fourth number is the alpha: 102 of 255 is 40
// percent.
void TestOnboardingControls::palette_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("brandOn") << "brandOn" << QColor(8, 18, 13);
    QTest::newRow("brandDeep") << "brandDeep" << QColor(31, 142, 92);
    QTest::newRow("brandGlow") << "brandGlow" << QColor(46, 171, 115, 102);
    QTest::newRow("bgElevated") << "bgElevated" << QColor(35, 35, 32);
    QTest::newRow("bgSunken") << "bgSunken" << QColor(21, 21, 19);
    QTest::newRow("surfaceCard2") << "surfaceCard2" << QColor(255, 255, 255, 15);
}

void TestOnboardingControls::palette()
{
    QFETCH(QString, token);
    QFETCH(QColor, colour);

    QuickScene scene;
    // The token is pasted in as a property name. A name that OB lacks would leave the Rectangle at
    // its default white, which no row expects.
    QQuickItem *item =
            scene.load(QStringLiteral("import QtQuick\nimport Vexlo\nRectangle { color: OB.%1 }")
                               .arg(token)
                               .toUtf8());
    QVERIFY2(item, qPrintable(scene.errorString()));
    // rgba() compares eight bits per channel. QColor's own equality also looks at the colour spec
    // and at finer channel values, so equal looking colours could differ there.
    QCOMPARE(colourOf(item).rgba(), colour.rgba());
}

void TestOnboardingControls::buttonFrame_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("small");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<qreal>("padding");
    QTest::addColumn<int>("labelSize");

    // Three kinds in two sizes give six rows. Height, padding and label size depend on the size
    // alone, so a kind with its own measures would fail.
    for (const char *kind : {"primary", "neutral", "ghost"}) {
        QTest::addRow("%s regular", kind) << kind << false << 40.0 << 18.0 << 14;
        QTest::addRow("%s small", kind) << kind << true << 32.0 << 12.0 << 13;
    }
}

void TestOnboardingControls::buttonFrame()
{
    QFETCH(QString, kind);
    QFETCH(bool, small);
    QFETCH(qreal, height);
    QFETCH(qreal, padding);
    QFETCH(int, labelSize);

    QuickScene scene;
    // QML wants the words true and false, so the flag is passed as text.
    QQuickItem *control = scene.load(
            button(QStringLiteral("kind: \"%1\"; small: %2").arg(kind, small ? "true" : "false")));
    QVERIFY2(control, qPrintable(scene.errorString()));
    QVERIFY(scene.place());
    QCOMPARE(control->height(), height);
    QQuickItem *label = scene.find(QStringLiteral("buttonLabel"));
    QVERIFY(label);
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), labelSize);
    // The label sits between the two paddings, which the whole width holds.
    const QPointF labelLeft = label->mapToItem(control, QPointF(0, 0));
    // The label's width depends on the font, so the button is measured around it. With a regular
    // button and a label 50 wide, the label starts at 18 and the button is 18 + 50 + 18 = 86 wide.
    QCOMPARE(labelLeft.x(), padding);
    QCOMPARE(control->width(), padding + label->width() + padding);
}

// These are the colours of an enabled button at rest, which a disabled one has to keep.
// Qt::transparent is black with alpha 0, and the comparison includes those zero channels.
void TestOnboardingControls::disabledButtonKeepsItsRestingLook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");

    QTest::newRow("primary") << "primary" << Quib::brandPrimary() << OnboardingPalette::brandOn();
    QTest::newRow("neutral") << "neutral" << OnboardingPalette::surfaceCard2()
                             << Quib::textPrimary();
    QTest::newRow("ghost") << "ghost" << QColor(Qt::transparent) << Quib::textTertiary();
}

void TestOnboardingControls::disabledButtonKeepsItsRestingLook()
{
    QFETCH(QString, kind);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);

    // A disabled item gets no mouse presses, so down is set directly to reach the pressed case.
    // Both rounds expect the same colours.
    for (const char *down : {"false", "true"}) {
        QuickScene scene;
        QQuickItem *control = scene.load(
                button(QStringLiteral("kind: \"%1\"; enabled: false; down: %2").arg(kind, down)));
        QVERIFY2(control, qPrintable(scene.errorString()));
        // The dimming is the opacity of the whole button, which is why fill and label can keep
        // their full colours.
        QCOMPARE(control->opacity(), 0.4);
        QCOMPARE(colourOf(scene.find(QStringLiteral("buttonFill"))).rgba(), fill.rgba());
        QCOMPARE(colourOf(scene.find(QStringLiteral("buttonLabel"))).rgba(), text.rgba());
    }
}

void TestOnboardingControls::primaryButtonPressed()
{
    QuickScene scene;
    QQuickItem *control = scene.load(button(QStringLiteral("kind: \"primary\"")));
    QVERIFY2(control, qPrintable(scene.errorString()));
    QVERIFY(scene.place(true));
    QQuickItem *fill = scene.find(QStringLiteral("buttonFill"));
    QQuickItem *label = scene.find(QStringLiteral("buttonLabel"));
    QCOMPARE(control->opacity(), 1.0);
    QCOMPARE(colourOf(fill), QColor(0x2E, 0xAB, 0x73));
    QCOMPARE(colourOf(label), QColor(8, 18, 13));

    // Held down anywhere inside the rectangle, not only on the label.
    const QPoint corner = control->mapToScene(QPointF(3, 3)).toPoint();
    // Press and release are sent separately so that the state in between can be read.
    QTest::mousePress(scene.window(), Qt::LeftButton, {}, corner);
    QTRY_VERIFY(control->property("down").toBool());
    // Read without polling: the fill has to switch together with down, not fade towards the darker
    // colour. The label keeps its colour.
    QCOMPARE(colourOf(fill), QColor(31, 142, 92));
    QCOMPARE(colourOf(label), QColor(8, 18, 13));
    QTest::mouseRelease(scene.window(), Qt::LeftButton, {}, corner);
    QTRY_COMPARE(colourOf(fill), QColor(0x2E, 0xAB, 0x73));
}

// The index may lie outside the pages. With 5 pages, index 5 leaves every dot in the colour of a
// passed page and index -1 every dot in that of a page to come; neither has a wide dot. With no
// pages, only the count of dots is checked.
void TestOnboardingControls::dots_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");

    QTest::newRow("current page 3 of 13") << 13 << 3;
    QTest::newRow("first page") << 5 << 0;
    QTest::newRow("index past the end") << 5 << 5;
    QTest::newRow("negative index") << 5 << -1;
    QTest::newRow("no pages") << 0 << 0;
}

void TestOnboardingControls::dots()
{
    QFETCH(int, count);
    QFETCH(int, index);

    QuickScene scene;
    QVERIFY2(scene.load(QStringLiteral("import QtQuick\nimport Vexlo\n"
                                       "OnboardingDots { count: %1; index: %2 }")
                                .arg(count)
                                .arg(index)
                                .toUtf8()),
             qPrintable(scene.errorString()));
    const QList<QQuickItem *> dots = scene.findAll(QStringLiteral("pageDot"));
    QCOMPARE(dots.size(), count);
    // For 13 pages at index 3, dots 0 to 2 are muted, dot 3 is 20 wide in the primary colour, and
    // dots 4 to 12 are quaternary.
    for (int position = 0; position < count; ++position) {
        QQuickItem *dot = dots.at(position);
        const bool current = position == index;
        QCOMPARE(dot->width(), current ? 20.0 : 6.0);
        QCOMPARE(dot->height(), 6.0);
        const QColor expected = current ? Quib::brandPrimary()
                : position < index      ? Quib::brandMuted()
                                        : Quib::textQuaternary();
        QCOMPARE(colourOf(dot).rgba(), expected.rgba());
        // The gap runs from the right edge of one dot to the left edge of the next, so it stays 7
        // beside the wide dot too. In the 13-page row the wide dot starts at 3 * (6 + 7) = 39,
        // ends at 59, and the next starts at 66. This also shows that the dots were found from
        // left to right.
        if (position > 0)
            QCOMPARE(dot->x() - (dots.at(position - 1)->x() + dots.at(position - 1)->width()), 7.0);
    }
}

void TestOnboardingControls::keycaps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("large");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");

    QTest::newRow("one character") << "K" << false << 54.0 << 34.0;
    QTest::newRow("one character, large") << "K" << true << 92.0 << 56.0;
    // Wider than the minimum; the exact width follows the face.
    QTest::newRow("long name") << "Leertaste" << false << -1.0 << 34.0;
    QTest::newRow("long name, large") << "Leertaste" << true << -1.0 << 56.0;
}

void TestOnboardingControls::keycaps()
{
    QFETCH(QString, text);
    QFETCH(bool, large);
    QFETCH(qreal, width);
    QFETCH(qreal, height);

    QuickScene scene;
    QQuickItem *cap = scene.load(QStringLiteral("import QtQuick\nimport Vexlo\n"
                                                "OnboardingKeycap { text: \"%1\"; large: %2 }")
                                         .arg(text, large ? "true" : "false")
                                         .toUtf8());
    QVERIFY2(cap, qPrintable(scene.errorString()));
    QCOMPARE(cap->height(), height);
    // A negative width in the table stands for an open one: the cap then only has to be wider than
    // the minimum that a single character gets, 92 for large and 54 otherwise.
    if (width > 0)
        QCOMPARE(cap->width(), width);
    else
        QVERIFY2(cap->width() > (large ? 92.0 : 54.0), qPrintable(QString::number(cap->width())));
}

void TestOnboardingControls::plusSignsBetweenKeys_data()
{
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("none") << QStringList{};
    QTest::newRow("one") << QStringList{"Leertaste"};
    // Two equal keys must still give two caps, so caps cannot be told apart by their text.
    QTest::newRow("two equal") << QStringList{"K", "K"};
    QTest::newRow("five") << QStringList{"Ctrl", "Alt", "Shift", "Super", "K"};
}

void TestOnboardingControls::plusSignsBetweenKeys()
{
    QFETCH(QStringList, keys);

    QuickScene scene;
    QQuickItem *row =
            scene.load(QByteArray("import QtQuick\nimport Vexlo\nOnboardingHotkeyKeys {}"));
    QVERIFY2(row, qPrintable(scene.errorString()));
    // The keys are set after loading, so the row has to build its caps when the property changes,
    // not only at creation.
    row->setProperty("keys", keys);
    QVERIFY(scene.place());

    const QList<QQuickItem *> caps = scene.findAll(QStringLiteral("keycap"));
    QCOMPARE(caps.size(), keys.size());
    for (int position = 0; position < keys.size(); ++position)
        QCOMPARE(caps.at(position)->property("text").toString(), keys.at(position));
    // Only visible signs count, so a hidden one beside a key does no harm. Five keys need four
    // signs, one key needs none.
    int plusSigns = 0;
    for (QQuickItem *plus : scene.findAll(QStringLiteral("keyPlus")))
        plusSigns += plus->isVisible() ? 1 : 0;
    // The limit at 0 covers the empty list, where size minus one is -1. The cast gives std::max
    // two arguments of the same type.
    QCOMPARE(plusSigns, std::max(0, int(keys.size()) - 1));
    // Without keys, no padding or spacing may remain that would take up room.
    if (keys.isEmpty())
        QCOMPARE(row->width(), 0.0);
}

void TestOnboardingControls::toggleKnobFollowsOn()
{
    QuickScene scene;
    QQuickItem *toggle =
            scene.load(QByteArray("import QtQuick\nimport Vexlo\nOnboardingToggle { on: true }"));
    QVERIFY2(toggle, qPrintable(scene.errorString()));
    QVERIFY(scene.place(true));
    QCOMPARE(toggle->size(), QSizeF(38, 22));
    QQuickItem *knob = scene.find(QStringLiteral("toggleKnob"));
    QQuickItem *track = scene.find(QStringLiteral("toggleTrack"));
    QCOMPARE(knob->size(), QSizeF(18, 18));
    // The track is 38 wide and the knob 18. Switched on, the knob ends at 36, leaving 2 on the
    // right, so it starts at 18. Switched off it starts at 2, which leaves the same margin on the
    // left and makes a travel of 16.
    QCOMPARE(knob->x() + knob->width(), 36.0);
    QCOMPARE(colourOf(track), Quib::brandPrimary());

    toggle->setProperty("on", false);
    // Position and colour are polled for, so the change may take a moment.
    QTRY_COMPARE(knob->x(), 2.0);
    // The alpha is 0.16 * 255 = 40.8, rounded to 41. Comparing rgba() brings the QML colour to the
    // same eight bits.
    QTRY_COMPARE(colourOf(track).rgba(), QColor(255, 255, 255, qRound(0.16 * 255)).rgba());
}

QTEST_MAIN(TestOnboardingControls)
#include "TestOnboardingControls.moc"
