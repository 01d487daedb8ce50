/*
 * Checks the placement of floating windows as plain geometry, with no display involved. Each
 * placement row picks a screen by index, and that index then selects the rectangle the window is
 * centred in, a fixed distance above its lower edge. The other test builds the rounded outline as
 * a region and examines its bounds, corners, middle column and symmetry.
 */
#include "platform/x11/FloatingWindowPlacement.h"

#include <QTest>

#include <optional>

// Where floating windows open, and the outline they are cut to without a compositor.
class TestFloatingWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void roundedRectangle_data();
    void roundedRectangle();
};

using OptionalPoint = std::optional<QPoint>;

namespace {

// The third screen has negative x and starts 56 down, so its lower edge is at 56 + 1024 = 1080,
// level with the first.
const QList<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024),
                               QRect(-1280, 56, 1280, 1024)};

} // namespace

void TestFloatingWindowPlacement::placement_data()
{
    QTest::addColumn<OptionalPoint>("activeCentre");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("expectedScreen");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("bottom");

    // A 480 × 196 panel, 142 above the bottom of the screen holding the active window.
    QTest::newRow("active window on the screen at the origin")
            << OptionalPoint(QPoint(400, 300)) << 1 << 0 << 720 << 938;
    // x is the screen's left edge plus half the spare width, 1920 + (1280 - 480) / 2 = 2320, and
    // bottom is 1024 - 142 = 882. Where the window is on a screen, the primary is a different one,
    // so wrongly falling back to it fails the row.
    QTest::newRow("active window right of the primary")
            << OptionalPoint(QPoint(2500, 500)) << 0 << 1 << 2320 << 882;
    QTest::newRow("active window left of and below the origin")
            << OptionalPoint(QPoint(-600, 900)) << 0 << 2 << -880 << 938;
    QTest::newRow("no active window: the primary screen")
            << OptionalPoint() << 1 << 1 << 2320 << 882;
    QTest::newRow("active window off every screen: the primary screen")
            << OptionalPoint(QPoint(9000, 9000)) << 2 << 2 << -880 << 938;
}

void TestFloatingWindowPlacement::placement()
{
    QFETCH(OptionalPoint, activeCentre);
    QFETCH(int, primary);
    QFETCH(int, expectedScreen);
    QFETCH(int, x);
    QFETCH(int, bottom);

    const qsizetype screen =
            FloatingWindowPlacement::screenIndexFor(activeCentre, monitors, primary);
    QCOMPARE(screen, qsizetype(expectedScreen));
    const QSize size(480, 196);
    // at() needs an index in range; QCOMPARE has already left the test if the screen was wrong.
    const QPoint corner = FloatingWindowPlacement::bottomCentre(monitors.at(screen), size, 142);
    QCOMPARE(corner.x(), x);
    QCOMPARE(corner.y() + size.height(), bottom);
}

void TestFloatingWindowPlacement::roundedRectangle_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("radius");

    QTest::newRow("panel") << QSize(480, 196) << 22.0;
    QTest::newRow("capsule") << QSize(268, 52) << 26.0;
    // A radius of 50 exceeds half of either side, 20 and 10, yet the shape must still fill its
    // bounds.
    QTest::newRow("radius larger than the shape") << QSize(40, 20) << 50.0;
    QTest::newRow("square corners") << QSize(30, 10) << 0.0;
}

void TestFloatingWindowPlacement::roundedRectangle()
{
    QFETCH(QSize, size);
    QFETCH(qreal, radius);
    const QRegion region = FloatingWindowPlacement::roundedRectangle(QRect(QPoint(), size), radius);

    const QRect all(QPoint(), size);
    QCOMPARE(region.boundingRect(), all);
    QVERIFY(region.contains(all.center()));
    // Every row reaches the middle; the corners are cut when there is a radius.
    const bool rounded = radius > 0;
    for (const QPoint &corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()})
        QCOMPARE(region.contains(corner), !rounded);
    for (int row = 0; row < size.height(); ++row)
        QVERIFY(region.contains(QPoint(size.width() / 2, row)));
    // Symmetric left to right and top to bottom.
    QRegion mirrored;
    // QRect::right() is the last column inside, hence the - 1: in a width of 480, a band over
    // columns 10 to 469 mirrors to 480 - 469 - 1 = 10.
    for (const QRect &band : region)
        mirrored += QRect(size.width() - band.right() - 1, size.height() - band.bottom() - 1,
                          band.width(), band.height());
    QCOMPARE(mirrored, region);
}

QTEST_APPLESS_MAIN(TestFloatingWindowPlacement)
#include "TestFloatingWindowPlacement.moc"
