#pragma once

#include <QObject>
#include <QString>

// Counting text as a reader sees it, for QML: the singleton "TextTools" of the module "Vexlo".
// A character is a grapheme cluster ("ä" written as a and a combining mark is one), which
// JavaScript's length does not give.
//
//     visible: TextTools.trimmedCharacterCount(field.text) >= 4
class QmlText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static void registerSingleton();

    Q_INVOKABLE static int characterCount(const QString &text);
    // The count after white space and line breaks at both ends are removed.
    Q_INVOKABLE static int trimmedCharacterCount(const QString &text);
};
