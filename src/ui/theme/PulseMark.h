#pragma once

#include <QQuickPaintedItem>
#include <QRectF>

#include <array>

// The logo mark: a dark rounded square with four green bars, a soft top sheen and a faint
// outline, drawn from a table on a 512 × 512 grid at any size. Static: no animation of its own;
// a page that dims it sets its opacity. Everything outside the rounded square is transparent.
//
//     PulseMark { size: 26 }
class PulseMark : public QQuickPaintedItem
{
    Q_OBJECT
    // Side of the square; sets the implicit size.
    Q_PROPERTY(qreal size READ markSize WRITE setMarkSize NOTIFY markSizeChanged)

public:
    explicit PulseMark(QQuickItem *parent = nullptr);

    // The bars on the grid, in drawing order.
    static const std::array<QRectF, 4> &bars();
    // Draws the mark into the square (0, 0, side, side).
    static void draw(QPainter &painter, qreal side);

    qreal markSize() const { return m_size; }
    void setMarkSize(qreal size);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void markSizeChanged();

private:
    qreal m_size = 0;
};
