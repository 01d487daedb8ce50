/*
 * Computes a window position, a choice of screen and a pixel outline from plain rectangles. The
 * functions keep no state and do not call each other, so each result depends on the arguments
 * alone.
 */
#include "platform/x11/FloatingWindowPlacement.h"

#include <QtMath>

#include <algorithm>

namespace FloatingWindowPlacement {

QPoint bottomCentre(const QRect &screenGeometry, const QSize &size, int bottomMargin)
{
    // A 400x100 window on a 1920x1080 screen at (1920, 0) with a margin of 50 goes to x = 1920 +
    // 760 = 2680 and y = 1080 - 50 - 100 = 930.
    return {screenGeometry.x() + (screenGeometry.width() - size.width()) / 2,
            screenGeometry.y() + screenGeometry.height() - bottomMargin - size.height()};
}

qsizetype screenIndexFor(const std::optional<QPoint> &point, const QList<QRect> &screens,
                         qsizetype primaryIndex)
{
    if (point) {
        for (qsizetype index = 0; index < screens.size(); ++index) {
            if (screens.at(index).contains(*point))
                return index;
        }
    }
    if (primaryIndex >= 0 && primaryIndex < screens.size())
        return primaryIndex;
    return screens.isEmpty() ? -1 : 0;
}

QRegion roundedRectangle(const QRect &rectangle, qreal radius)
{
    if (rectangle.isEmpty())
        return {};
    const qreal r = std::clamp(radius, 0.0, std::min(rectangle.width(), rectangle.height()) / 2.0);
    QRegion region;
    // Rows of the same inset make one rectangle; only the corner rows differ.
    int bandStart = 0;
    // No row has inset -1, so row 0 always opens a band and the flush before it adds nothing.
    int bandInset = -1;
    const auto flush = [&](int end) {
        if (bandInset >= 0 && end > bandStart && rectangle.width() > 2 * bandInset)
            region += QRect(rectangle.x() + bandInset, rectangle.y() + bandStart,
                            rectangle.width() - 2 * bandInset, end - bandStart);
    };
    for (int row = 0; row < rectangle.height(); ++row) {
        // Distance of the pixel row's centre from the corner circles' centre line.
        const qreal centre = row + 0.5;
        const qreal fromEdge = std::min(centre, rectangle.height() - centre);
        int inset = 0;
        if (fromEdge < r) {
            const qreal dy = r - fromEdge;
            // With radius 4, row 0 has dy 3.5 and ceil(4 - 1.94 - 0.5) = 2; the next rows give 1,
            // 0 and 0.
            inset = int(qCeil(r - std::sqrt(r * r - dy * dy) - 0.5));
        }
        if (inset != bandInset) {
            flush(row);
            bandStart = row;
            bandInset = inset;
        }
    }
    // The last band has no later change of inset to close it.
    flush(rectangle.height());
    return region;
}

} // namespace FloatingWindowPlacement
