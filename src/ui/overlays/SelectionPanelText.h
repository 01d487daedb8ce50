#pragma once

#include <QObject>
#include <QString>

class QQuickTextDocument;
class QQmlEngine;
class QJSEngine;

// What the translate and read panels' views compute in C++ (`SelectionPanelText` in QML): the
// names of their states' kinds, the long-translation test and the language pair.
class SelectionPanelText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static void registerTypes();

    // The name of a SelectionTranslateState kind ("preview", "error", …).
    Q_INVOKABLE static QString translateKindName(int kind);
    // The name of a SelectionReadState kind ("speaking", "stopped", …).
    Q_INVOKABLE static QString readKindName(int kind);
    Q_INVOKABLE static bool isLongTranslation(const QString &text);
    // "German → French": each name in the system locale (not the application's language), "Auto"
    // for an empty source, a code without a name upper-cased, a blank one as it stands.
    Q_INVOKABLE static QString languagePair(const QString &sourceLanguage,
                                            const QString &targetLanguage);
    // Extra space between the lines of a text edit's text (TextEdit has no line height); set
    // again whenever the text changes.
    Q_INVOKABLE static void spaceLines(QQuickTextDocument *document, qreal pixels);
};
