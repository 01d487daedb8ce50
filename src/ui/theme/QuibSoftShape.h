#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QVariantList>

// A filled shape, optionally blurred and offset: the one building block for glows, shadows and
// blurred gradients, drawn alike on every scene graph (including the software one). The shape
// fills the item; its blur spreads beyond the item's bounds. The drawing is made once and kept,
// and made again only when a property or the size changes.
//
//     QuibSoftShape {                      // a glow behind a button
//         anchors.fill: button
//         shape: QuibSoftShape.Capsule
//         color: Quib.brandBright
//         blur: 12
//         opacity: 0.5
//     }
//
// With gradientColors set, the fill is a radial gradient instead of `color`: the colours spread
// evenly (or at gradientStops, 0…1) from gradientStartRadius to gradientEndRadius around
// gradientCenter, a point in units of the item's size.
class QuibSoftShape : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY appearanceChanged)
    // Corner radius of a rectangle.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    // Colours, or texts that name colours ("#2EAB73", "transparent").
    Q_PROPERTY(QVariantList gradientColors READ gradientColors WRITE setGradientColors NOTIFY
                       appearanceChanged)
    Q_PROPERTY(QList<qreal> gradientStops READ gradientStops WRITE setGradientStops NOTIFY
                       appearanceChanged)
    Q_PROPERTY(QPointF gradientCenter READ gradientCenter WRITE setGradientCenter NOTIFY
                       appearanceChanged)
    Q_PROPERTY(qreal gradientStartRadius READ gradientStartRadius WRITE setGradientStartRadius
                       NOTIFY appearanceChanged)
    // Negative: half the longer side.
    Q_PROPERTY(qreal gradientEndRadius READ gradientEndRadius WRITE setGradientEndRadius NOTIFY
                       appearanceChanged)
    // Gaussian blur, its standard deviation in pixels; 0 draws sharp edges.
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY appearanceChanged)
    // Moves the drawing without moving the item (a shadow's drop).
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset NOTIFY appearanceChanged)

public:
    enum Shape { Rectangle, Capsule, Circle };
    Q_ENUM(Shape)

    explicit QuibSoftShape(QQuickItem *parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QVariantList gradientColors() const { return m_gradientColors; }
    void setGradientColors(const QVariantList &colors);
    QList<qreal> gradientStops() const { return m_gradientStops; }
    void setGradientStops(const QList<qreal> &stops);
    QPointF gradientCenter() const { return m_gradientCenter; }
    void setGradientCenter(const QPointF &center);
    qreal gradientStartRadius() const { return m_gradientStartRadius; }
    void setGradientStartRadius(qreal radius);
    qreal gradientEndRadius() const { return m_gradientEndRadius; }
    void setGradientEndRadius(qreal radius);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    QPointF offset() const { return m_offset; }
    void setOffset(const QPointF &offset);

    // How far the blur reaches beyond the shape, in pixels.
    qreal blurMargin() const;
    // The drawing at that pixel ratio, blur margin included on every side.
    QImage render(qreal devicePixelRatio) const;

Q_SIGNALS:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    template<typename T>
    void assign(T &member, const T &value);

    Shape m_shape = Rectangle;
    qreal m_radius = 0;
    QColor m_color = Qt::black;
    QVariantList m_gradientColors;
    QList<qreal> m_gradientStops;
    QPointF m_gradientCenter{0.5, 0.5};
    qreal m_gradientStartRadius = 0;
    qreal m_gradientEndRadius = -1;
    qreal m_blur = 0;
    QPointF m_offset;
    bool m_dirty = true;
};
