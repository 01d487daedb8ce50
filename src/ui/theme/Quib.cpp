/*
 * Supplies the theme's colours and fonts to C++ and QML alike. One macro writes a static getter
 * for each colour token, and the QML properties read through the same getters, so both sides see
 * equal values. Fonts are passed on to QuibFaces, which resolves names, sizes and weights.
 */
#include "ui/theme/Quib.h"

#include "ui/theme/QuibFaces.h"

#include <QQmlEngine>

namespace {

QColor rgb(int red, int green, int blue, qreal alpha = 1.0)
{
    QColor colour(red, green, blue);
    // The channels count from 0 to 255 but alpha from 0 to 1.
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor white(qreal alpha)
{
    return rgb(255, 255, 255, alpha);
}

} // namespace

Quib::Quib(QObject *parent) : QObject(parent) { }

void Quib::registerSingleton()
{
    // Each engine gets its own Quib as a child, while the colours are function statics that all of
    // them share.
    qmlRegisterSingletonType<Quib>(
            "Vexlo", 1, 0, "Quib",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new Quib(engine); });
}

// Each token is built once, on first use.
#define QUIB_TOKEN(name, value) \
    QColor Quib::name() \
    { \
        static const QColor token = value; \
        return token; \
    }

// An entry here writes only the function body; the declaration and the Q_PROPERTY in the header
// have to be added by hand. The commas inside rgb(…) are shielded by its parentheses, so the macro
// still sees two arguments.
QUIB_TOKEN(brandPrimary, rgb(46, 171, 115))
QUIB_TOKEN(brandBright, rgb(52, 199, 136))
QUIB_TOKEN(brandMint, rgb(63, 227, 154))
QUIB_TOKEN(brandFaint, rgb(46, 171, 115, 0.10))
QUIB_TOKEN(brandMuted, rgb(46, 171, 115, 0.22))
QUIB_TOKEN(strokeBrand, rgb(46, 171, 115, 0.60))
QUIB_TOKEN(mirskBlue, rgb(64, 156, 255))
QUIB_TOKEN(oskelIndigo, rgb(124, 138, 255))
QUIB_TOKEN(statusWarning, rgb(255, 179, 64))
QUIB_TOKEN(statusError, rgb(255, 98, 89))

QUIB_TOKEN(surfaceBackground, rgb(26, 26, 24))
QUIB_TOKEN(surfaceCard, white(0.04))
QUIB_TOKEN(surfaceSunken, white(0.02))
QUIB_TOKEN(surfaceElevated, white(0.06))
QUIB_TOKEN(surfaceInput, white(0.04))
QUIB_TOKEN(surfaceRowHover, white(0.04))
QUIB_TOKEN(textPrimary, white(0.96))
QUIB_TOKEN(textSecondary, white(0.66))
QUIB_TOKEN(textTertiary, white(0.42))
QUIB_TOKEN(textQuaternary, white(0.26))
QUIB_TOKEN(strokeHairline, white(0.08))
QUIB_TOKEN(strokeStrong, white(0.22))

QUIB_TOKEN(commandViolet, rgb(199, 161, 255))
QUIB_TOKEN(waveformTop, rgb(114, 233, 176))
QUIB_TOKEN(darkGreen, rgb(31, 142, 92))
QUIB_TOKEN(materialStandIn, rgb(20, 20, 19, 0.55))
QUIB_TOKEN(labelPrimary, white(0.85))
QUIB_TOKEN(labelSecondary, white(0.55))

#undef QUIB_TOKEN

const QList<QColor> &Quib::heatmapLevels()
{
    // The lowest level is a faint warm white; the other four are the green of brandPrimary with
    // alpha rising from 0.22 to 0.95, so the background shows through less with each step.
    static const QList<QColor> levels = {
            rgb(237, 234, 226, 0.055), rgb(46, 171, 115, 0.22), rgb(46, 171, 115, 0.42),
            rgb(46, 171, 115, 0.66),   rgb(46, 171, 115, 0.95),
    };
    return levels;
}

QVariantList Quib::heatmapLevelList() const
{
    // Each colour is wrapped in a QVariant for QML, and every read builds a new list.
    QVariantList list;
    for (const QColor &level : heatmapLevels())
        list.append(level);
    return list;
}

QFont Quib::callout()
{
    // A size in pixels; with no weight given, the system font comes out in Normal.
    return QuibFaces::systemFont(12);
}

QFont Quib::caption2()
{
    return QuibFaces::systemFont(10);
}

QFont Quib::face(const QString &name, qreal size, int weight) const
{
    return QuibFaces::font(name, size, weight);
}

QFont Quib::system(qreal size, int weight) const
{
    return QuibFaces::systemFont(size, weight);
}
