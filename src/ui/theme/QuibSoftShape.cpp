/*
 * Paints a filled shape into an image, blurs it there and shows the result as one textured scene
 * graph node. The setters and a change of size mark the drawing dirty and ask for an update;
 * updatePaintNode() then has render() draw again if it is dirty, makes a texture of the image and
 * places it, widened by the blur margin and moved by the offset. Both render() and the node's
 * rectangle take their margin from blurMargin(), or the shape would no longer sit on the item.
 */
#include "ui/theme/QuibSoftShape.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Widths of three box blurs whose sum comes close to a Gaussian of that standard deviation.
std::array<int, 3> boxWidths(qreal sigma)
{
    // Box widths have to be odd, so that a pixel has equally many neighbours on both sides; two
    // neighbouring odd widths are mixed to come near the variance. For a deviation of 12, `ideal`
    // is 24.02, `lower` becomes 23, `upper` 25 and `m` 1.5, so the widths are 23, 23 and 25.
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
            / (-4 * lower - 4);
    const int lowerCount = int(std::round(m));
    std::array<int, 3> widths{};
    for (int pass = 0; pass < passes; ++pass)
        widths[pass] = pass < lowerCount ? lower : upper;
    return widths;
}

// One box blur along rows (step 1) or columns (step = line length) of premultiplied pixels.
void boxBlurLine(const quint8 *source, quint8 *target, int length, int stride, int radius)
{
    // A running sum keeps the cost per pixel independent of the radius. Source and target must be
    // different buffers, because a pixel is read again when it leaves the window, after its place
    // in the target was written.
    const int window = 2 * radius + 1;
    for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        // Pixels beyond the edge are transparent.
        for (int index = 0; index <= std::min(radius, length - 1); ++index)
            sum += source[index * stride + channel];
        for (int index = 0; index < length; ++index) {
            target[index * stride + channel] = quint8((sum + window / 2) / window);
            const int entering = index + radius + 1;
            const int leaving = index - radius;
            if (entering < length)
                sum += source[entering * stride + channel];
            if (leaving >= 0)
                sum -= source[leaving * stride + channel];
        }
    }
}

void boxBlur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    const int width = image.width();
    const int height = image.height();
    QImage scratch(image.size(), image.format());
    for (int y = 0; y < height; ++y)
        boxBlurLine(image.constScanLine(y), scratch.scanLine(y), width, 4, radius);
    const int stride = int(image.bytesPerLine());
    for (int x = 0; x < width; ++x)
        boxBlurLine(scratch.constBits() + x * 4, image.bits() + x * 4, height, stride, radius);
}

} // namespace

QuibSoftShape::QuibSoftShape(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

template<typename T>
void QuibSoftShape::assign(T &member, const T &value)
{
    // An equal value ends here, so a binding that writes the same value again costs no drawing and
    // emits no signal.
    if (member == value)
        return;
    member = value;
    m_dirty = true;
    update();
    Q_EMIT appearanceChanged();
}

void QuibSoftShape::setShape(Shape shape)
{
    assign(m_shape, shape);
}

void QuibSoftShape::setRadius(qreal radius)
{
    assign(m_radius, radius);
}

void QuibSoftShape::setColor(const QColor &color)
{
    assign(m_color, color);
}

void QuibSoftShape::setGradientColors(const QVariantList &colors)
{
    assign(m_gradientColors, colors);
}

void QuibSoftShape::setGradientStops(const QList<qreal> &stops)
{
    assign(m_gradientStops, stops);
}

void QuibSoftShape::setGradientCenter(const QPointF &center)
{
    assign(m_gradientCenter, center);
}

void QuibSoftShape::setGradientStartRadius(qreal radius)
{
    assign(m_gradientStartRadius, radius);
}

void QuibSoftShape::setGradientEndRadius(qreal radius)
{
    assign(m_gradientEndRadius, radius);
}

void QuibSoftShape::setBlur(qreal blur)
{
    assign(m_blur, std::max<qreal>(0, blur));
}

void QuibSoftShape::setOffset(const QPointF &offset)
{
    assign(m_offset, offset);
}

qreal QuibSoftShape::blurMargin() const
{
    // A blur of 12 gives 36, enough for the boxes of 23, 23 and 25, whose radii of 11, 11 and 12
    // spread 34 pixels.
    return std::ceil(3 * m_blur);
}

QImage QuibSoftShape::render(qreal devicePixelRatio) const
{
    const qreal margin = blurMargin();
    const QSizeF size(width(), height());
    // The item's size is in logical pixels, the image in device pixels: 100 × 40 with a blur of 12
    // at ratio 2 gives 344 × 224.
    const QSize pixels = ((size + QSizeF(2 * margin, 2 * margin)) * devicePixelRatio).toSize();
    if (size.isEmpty() || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    painter.translate(margin, margin);
    const QRectF bounds(QPointF(0, 0), size);
    QPainterPath path;
    switch (m_shape) {
    case Rectangle:
        path.addRoundedRect(bounds, m_radius, m_radius);
        break;
    case Capsule: {
        const qreal half = std::min(size.width(), size.height()) / 2;
        path.addRoundedRect(bounds, half, half);
        break;
    }
    case Circle: {
        const qreal diameter = std::min(size.width(), size.height());
        path.addEllipse(QRectF(bounds.center() - QPointF(diameter, diameter) / 2,
                               QSizeF(diameter, diameter)));
        break;
    }
    }
    if (m_gradientColors.isEmpty()) {
        painter.fillPath(path, m_color);
    } else {
        const QPointF center(m_gradientCenter.x() * size.width(),
                             m_gradientCenter.y() * size.height());
        const qreal end = m_gradientEndRadius >= 0 ? m_gradientEndRadius
                                                   : std::max(size.width(), size.height()) / 2;
        // The end stays a little beyond the start, or the gradient would have no width to spread
        // its colours over.
        QRadialGradient gradient(center, std::max(end, m_gradientStartRadius + 0.001), center,
                                 m_gradientStartRadius);
        const qsizetype count = m_gradientColors.size();
        for (qsizetype index = 0; index < count; ++index) {
            // Colours without a stop of their own fall back to even spacing: three colours with
            // the single stop 0.2 sit at 0.2, 0.5 and 1. A lone colour gets 0, which avoids
            // dividing by zero.
            const qreal stop = index < m_gradientStops.size()
                    ? m_gradientStops.at(index)
                    : (count == 1 ? 0.0 : qreal(index) / qreal(count - 1));
            gradient.setColorAt(std::clamp<qreal>(stop, 0, 1),
                                m_gradientColors.at(index).value<QColor>());
        }
        painter.fillPath(path, gradient);
    }
    painter.end();

    const int pixelBlur = int(std::round(m_blur * devicePixelRatio));
    if (pixelBlur > 0) {
        for (const int width : boxWidths(pixelBlur))
            boxBlur(image, (width - 1) / 2);
    }
    // Set last: a painter begun on an image with a ratio scales by itself, which would come on top
    // of the scale() above.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QSGNode *QuibSoftShape::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    auto *imageNode = static_cast<QSGImageNode *>(node);
    if (width() <= 0 || height() <= 0) {
        delete imageNode;
        return nullptr;
    }
    if (!imageNode) {
        imageNode = window()->createImageNode();
        imageNode->setOwnsTexture(true);
        imageNode->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, even if the drawing has not changed since the previous
        // node.
        m_dirty = true;
    }
    if (m_dirty) {
        const QImage image = render(window()->effectiveDevicePixelRatio());
        // A size above zero can still round to no pixels, such as a width of 0.4 without blur at
        // ratio 1.
        if (image.isNull()) {
            delete imageNode;
            return nullptr;
        }
        imageNode->setTexture(window()->createTextureFromImage(image));
        m_dirty = false;
    }
    const qreal margin = blurMargin();
    imageNode->setRect(QRectF(m_offset - QPointF(margin, margin),
                              QSizeF(width() + 2 * margin, height() + 2 * margin)));
    return imageNode;
}

void QuibSoftShape::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}
