#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace ShotPixels {

// How many pixels of the area are close to the colour (alpha ignored).
inline int near(const QImage &image, const QRect &area, QColor colour, int tolerance = 40)
{
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                        + std::abs(pixel.blue() - colour.blue())
                < tolerance)
                ++count;
        }
    return count;
}

} // namespace ShotPixels
