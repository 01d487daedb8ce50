#pragma once

#include "core/selection/improve/SelectionImproveDiff.h"

#include <QColor>
#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

// What the improve panel's view computes in C++ (`SelectionImproveText` in QML): the before and
// after texts as rich text with the changed words marked, built from the word diff with every
// word escaped, so no text of the selection or of the answer is ever read as markup.
class SelectionImproveText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static void registerTypes();

    // Words separated by exactly one plain space; line breaks and runs of white space show as
    // that one space. Only the words carry colour (and the strike-through).
    struct Style
    {
        QColor same;
        QColor changed;
        bool strikeChanged = false;
    };
    static QString markup(const QList<SelectionDiffToken> &tokens, const Style &style);

    // Kept words textSecondary, removed ones struck through in textQuaternary.
    Q_INVOKABLE static QString before(const QString &originalText, const QString &improvedText);
    // Kept words textPrimary, inserted ones brandPrimary.
    Q_INVOKABLE static QString after(const QString &originalText, const QString &improvedText);
    // The words of a text as the panel shows them, as plain text.
    Q_INVOKABLE static QString shownWords(const QString &text);
    Q_INVOKABLE static bool isLong(const QString &text);
    // The name of a SelectionImproveState kind ("replaced", "error", …).
    Q_INVOKABLE static QString kindName(int kind);
};
