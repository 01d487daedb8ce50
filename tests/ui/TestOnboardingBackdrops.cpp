/*
 * Loads small QML scenes and measures what the backdrops do to the items around them and over
 * time. Mouse clicks are sent through the aurora to a counter below it, and the halo is set in a
 * row where any extra size would push its neighbour aside. The breathing is read under a
 * hand-driven clock, so its values at a given moment are exact.
 */
#include "QuickScene.h"
#include "SteppedAnimationClock.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The onboarding's backdrops in a window: the aurora lets clicks through, the halo glows around
// the mark without moving it and breathes from its resting look.
class TestOnboardingBackdrops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First: it sets the clock, which only works before a window is shown.
    void newHaloStartsAtRest();
    void haloLeavesTheMarkInPlace();
    void auroraLetsClicksThrough_data();
    void auroraLetsClicksThrough();
};

// In Qt Quick an item with opacity 0 still takes part in mouse handling, so the invisible aurora
// could block clicks just as the full one could.
void TestOnboardingBackdrops::auroraLetsClicksThrough_data()
{
    QTest::addColumn<qreal>("opacity");
    QTest::newRow("invisible") << 0.0;
    QTest::newRow("full") << 1.0;
}

void TestOnboardingBackdrops::auroraLetsClicksThrough()
{
    QFETCH(qreal, opacity);

    QuickScene scene;
    // Later siblings lie on top, so the aurora covers the MouseArea, which counts a click only if
    // the aurora lets it pass.
    QQuickItem *root = scene.load(QStringLiteral(R"(
import QtQuick
import Vexlo

Item {
    property int clicks: 0
    width: 300
    height: 200
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    AuroraView { anchors.fill: parent; opacity: %1 }
}
)")
                                          .arg(opacity)
                                          .toUtf8());
    QVERIFY2(root, qPrintable(scene.errorString()));
    QVERIFY(scene.place(true));
    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QPoint(90, 56));
    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QPoint(234, 144));
    QTRY_COMPARE(root->property("clicks").toInt(), 2);
}

void TestOnboardingBackdrops::haloLeavesTheMarkInPlace()
{
    QuickScene scene;
    QVERIFY2(scene.load(QByteArray(R"(
import QtQuick
import Vexlo

Row {
    spacing: 4
    Rectangle { objectName: "before"; width: 10; height: 10 }
    MarkHalo { objectName: "halo"; PulseMark { objectName: "mark"; size: 66 } }
    Rectangle { objectName: "after"; width: 10; height: 10 }
}
)")),
             qPrintable(scene.errorString()));
    QVERIFY(scene.place());
    QQuickItem *halo = scene.find(QStringLiteral("halo"));
    QQuickItem *mark = scene.find(QStringLiteral("mark"));
    QQuickItem *glow = scene.find(QStringLiteral("markHaloGlow"));
    // The halo takes exactly the size of its content. The mark therefore starts at 10 + 4 = 14 and
    // the next item at 14 + 66 + 4 = 84, while the glow, 26 + 66 + 26 = 118 wide, spills over
    // without taking room in the row.
    QCOMPARE(halo->size(), QSizeF(66, 66));
    QCOMPARE(mark->size(), QSizeF(66, 66));
    QCOMPARE(mark->mapToScene(QPointF(0, 0)), QPointF(14, 0));
    QCOMPARE(scene.find(QStringLiteral("after"))->x(), 14.0 + 66 + 4);
    // The glow's frame: 26 beyond the mark on every side.
    QCOMPARE(glow->size(), QSizeF(118, 118));
    QCOMPARE(glow->position(), QPointF(-26, -26));
}

// Qt Test runs slots in the order of their declaration, so the place in the class counts, not the
// place of this definition.
void TestOnboardingBackdrops::newHaloStartsAtRest()
{
    SteppedAnimationClock clock;
    QuickScene scene;
    QVERIFY2(scene.load(QByteArray(
                     "import QtQuick\nimport Vexlo\nMarkHalo { PulseMark { size: 66 } }")),
             qPrintable(scene.errorString()));
    QQuickItem *glow = scene.find(QStringLiteral("markHaloGlow"));
    QCOMPARE(glow->scale(), 0.96);
    QCOMPARE(glow->opacity(), 0.55);

    QVERIFY(scene.place());
    // One advance takes the glow from rest to its peak and the second takes it back, so a whole
    // breath is 8400. Both readings fall on turning points.
    clock.advanceBy(4200);
    QCOMPARE(glow->scale(), 1.06);
    QCOMPARE(glow->opacity(), 0.9);
    clock.advanceBy(4200);
    QCOMPARE(glow->scale(), 0.96);
    QCOMPARE(glow->opacity(), 0.55);
}

QTEST_MAIN(TestOnboardingBackdrops)
#include "TestOnboardingBackdrops.moc"
