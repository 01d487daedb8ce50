#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

// The pieces the three selection panels share (pulse dot, close button, key cap, state row,
// background) are QML components in this folder; this singleton, `QuibPanelChrome` in QML,
// holds what they compute in C++.
class QuibPanelChrome : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static void registerTypes();

    // User-perceived characters (grapheme clusters): "👍🏽" and "é" written as e + accent are one.
    Q_INVOKABLE static int characterCount(const QString &text);
};
