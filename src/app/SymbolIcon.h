#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Our SVG icons under the symbol names the views use ("mic", "waveform", "house.fill", …),
// compiled into the program and drawn through Qt Svg. Every drawing is one colour on a 24 × 24
// grid; it is tinted when drawn, and a stroked drawing follows the weight it is asked for.
class SymbolIcon
{
public:
    SymbolIcon() = delete;

    // The weight a drawing has as it stands; lighter or heavier weights thin or thicken its strokes.
    static constexpr int regularWeight = 400;
    // The tint of the tray and menu icons, readable on light and dark panels alike.
    static QColor defaultColor() { return QColor(0x8c, 0x8c, 0x8c); }

    // ":/symbols/<name>.svg"; QML reads the same file as "qrc:/symbols/<name>.svg".
    static QString resourcePath(const QString &name);
    static bool exists(const QString &name);
    // Every name the manifest lists, in its order; each has a drawing.
    static QStringList names();

    // A weight as the views name it: "ultralight" … "regular" … "black", or a number 1–1000
    // (Qt's and CSS's scale: 400 regular, 600 semibold, 700 bold). Nothing for anything else.
    static std::optional<int> weightFromName(const QString &text);
    // The stroke width, on the drawings' 24-unit grid, that a weight gives: 2 at regular.
    static qreal strokeWidth(int weight);

    // The drawing filled into a transparent square of the given size, in the colour (its alpha
    // included). An unknown name draws the placeholder and is logged once per name.
    static QImage image(const QString &name, const QSize &size, const QColor &color,
                        int weight = regularWeight);
    // What stands in for a missing drawing: a crossed-out box, plain to see in any view.
    static QImage placeholder(const QSize &size, const QColor &color);

    // The icon drawn at the sizes panels and menus ask for; empty (and logged) for an unknown name.
    static QIcon icon(const QString &name);
};
