#pragma once

#include <QIcon>
#include <QString>

// Our own SVG icons under the symbol names the views use ("mic", "waveform", …), compiled into
// the program and drawn through Qt Svg.
class SymbolIcon
{
public:
    SymbolIcon() = delete;

    // ":/symbols/<name>.svg"; QML reads the same file as "qrc:/symbols/<name>.svg".
    static QString resourcePath(const QString &name);
    static bool exists(const QString &name);
    // The icon drawn at the sizes panels and menus ask for; empty (and logged) for an unknown name.
    static QIcon icon(const QString &name);
};
