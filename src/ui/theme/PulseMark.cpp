/*
 * Paints the logo in layers: body, sheen, bars with their highlights, then the outline. paint()
 * passes the item's shorter side to the static draw(), which scales everything from the grid and
 * keeps no state, so it works with any painter. setMarkSize() only sets the implicit size and asks
 * for a repaint; what is drawn follows the item's actual width and height.
 */
#include "ui/theme/PulseMark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace {

constexpr qreal grid = 512;
// 114.5 on the grid.
constexpr qreal cornerShare = 0.2236328125;

QColor white(qreal alpha)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(alpha));
    return colour;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

PulseMark::PulseMark(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

const std::array<QRectF, 4> &PulseMark::bars()
{
    static const std::array<QRectF, 4> table = {
            QRectF(128, 106, 46, 300),
            QRectF(198, 140, 46, 200),
            QRectF(268, 200, 46, 200),
            QRectF(338, 106, 46, 300),
    };
    return table;
}

void PulseMark::setMarkSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    update();
    Q_EMIT markSizeChanged();
}

void PulseMark::paint(QPainter *painter)
{
    // In an item that is not square the mark keeps to the top left: 40 × 26 gives a 26 × 26 mark.
    draw(*painter, std::min(width(), height()));
}

void PulseMark::draw(QPainter &painter, qreal side)
{
    if (side <= 0)
        return;
    const qreal w = side;
    const qreal h = side;
    // Pixels per grid unit: at side 26 about 0.051, which makes a 46-unit bar about 2.3 pixels
    // wide.
    const qreal s = w / grid;
    const qreal radius = w * cornerShare;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const QPainterPath body = roundedRect(QRectF(0, 0, w, h), radius);
    QLinearGradient bodyFill(0, 0, w, h);
    bodyFill.setColorAt(0, QColor(38, 38, 31));
    bodyFill.setColorAt(1, QColor(20, 20, 19));
    painter.fillPath(body, bodyFill);

    // The sheen lies only on the body: filling the body's own path clips it with smooth edges.
    QRadialGradient sheen(QPointF(w * 0.5, h * 0.078125), w * 0.82);
    // The sheen is gone at 0.55 of its radius, about 0.45 of the side (0.55 × 0.82) from a centre
    // near the top edge.
    sheen.setColorAt(0, white(0.12));
    sheen.setColorAt(0.55, white(0));
    sheen.setColorAt(1, white(0));
    painter.fillPath(body, sheen);

    for (const QRectF &row : bars()) {
        const QRectF bar(row.x() * s, row.y() * s, row.width() * s, row.height() * s);
        // 23 is half of the bar's 46 units, so both ends are half circles.
        const QPainterPath shape = roundedRect(bar, 23 * s);
        // Every bar takes its part of one gradient over the same grid heights.
        QLinearGradient fill(bar.center().x(), 96 * s, bar.center().x(), 416 * s);
        // The gradient reaches 10 units past the tallest bars, which span 106 to 406.
        fill.setColorAt(0, QColor(63, 212, 148));
        fill.setColorAt(1, QColor(31, 142, 92));
        painter.fillPath(shape, fill);

        QPainterPath top;
        top.addRect(QRectF(bar.x(), bar.y(), bar.width(), 23.32 * s));
        // Cutting the strip with the bar's shape keeps the highlight off the corners outside the
        // rounded end.
        painter.fillPath(shape.intersected(top), white(0.15));
    }

    // A stroke is centred on its path, so an inset of half the pen's width keeps it inside the
    // square. Below side 256 the inset stays at 0.5, more than half the pen.
    const qreal inset = std::max(s, 0.5);
    QPen outline(white(0.07), 2 * s);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // Reduced by the same inset, so that the outline's corners run parallel to the body's.
    const qreal outlineRadius = std::max(0.0, radius - inset);
    painter.drawRoundedRect(QRectF(0, 0, w, h).adjusted(inset, inset, -inset, -inset),
                            outlineRadius, outlineRadius);
    painter.restore();
}
