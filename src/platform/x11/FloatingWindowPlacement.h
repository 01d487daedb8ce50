#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <optional>

// Where a floating window goes and what outline it has: pure geometry, in global (virtual
// desktop) coordinates.
namespace FloatingWindowPlacement {

// The top-left corner that centres a window of `size` horizontally on the screen and puts its
// bottom edge `bottomMargin` above the screen's bottom. The full screen is used (panels and docks
// are not avoided), and the screen's own origin is added, so any monitor works.
QPoint bottomCentre(const QRect &screenGeometry, const QSize &size, int bottomMargin);

// The index of the screen holding the point (the active window's centre); without a point, or
// when no screen holds it, the primary one (else the first). -1 when there are no screens.
qsizetype screenIndexFor(const std::optional<QPoint> &point, const QList<QRect> &screens,
                         qsizetype primaryIndex);

// A rounded rectangle as whole pixels: a pixel belongs to it when its centre lies inside. A
// radius of half the shorter side gives a capsule; it is clamped to that.
QRegion roundedRectangle(const QRect &rectangle, qreal radius);

} // namespace FloatingWindowPlacement
