#pragma once

#include <QJsonArray>
#include <QJsonObject>

class QQuickItem;

// The items of a shot that have an objectName, in tree order, as JSON: type, geometry in
// window pixels, visibility, opacity; texts also their text, what is displayed, format, colour
// and font; shapes their colour or gradient stops, symbols their name and tint.
class UiShotDump
{
public:
    UiShotDump() = delete;

    static QJsonArray items(QQuickItem *root);
    static QJsonObject item(QQuickItem *item);
    // "QuibText" for a QML component, "Text" for Qt Quick's own QQuickText.
    static QString typeName(const QObject *object);
};
