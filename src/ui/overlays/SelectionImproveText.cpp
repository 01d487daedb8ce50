/*
 * Turns the word diff of an original and an improved text into rich text for QML.
 * SelectionImproveDiff compares the two, before() and after() each pick one side's tokens and a
 * style, and markup() renders them. The object holds no state; the remaining methods hand small
 * questions to the code that owns the answer.
 */
#include "ui/overlays/SelectionImproveText.h"

#include "app/windows/SelectionImprovePanel.h"
#include "ui/theme/Quib.h"

#include <QMetaEnum>
#include <QQmlEngine>
#include <QStringList>

void SelectionImproveText::registerTypes()
{
    // The engine takes ownership of the object returned here, so it is given no parent.
    qmlRegisterSingletonType<SelectionImproveText>(
            "Vexlo", 1, 0, "SelectionImproveText",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new SelectionImproveText; });
}

QString SelectionImproveText::markup(const QList<SelectionDiffToken> &tokens, const Style &style)
{
    QStringList words;
    words.reserve(tokens.size());
    for (const SelectionDiffToken &token : tokens) {
        const bool changed = token.kind == SelectionDiffToken::Kind::changed;
        const QString colour = (changed ? style.changed : style.same).name(QColor::HexArgb);
        const QString word = token.word.toHtmlEscaped();
        // Colour and word are filled in by one arg() call, so a selected word such as "%2" stays
        // as it is. The tags close around each word, which keeps the joining space free of
        // strike-through.
        words.append(
                changed && style.strikeChanged
                        ? QStringLiteral("<s><font color=\"%1\">%2</font></s>").arg(colour, word)
                        : QStringLiteral("<font color=\"%1\">%2</font>").arg(colour, word));
    }
    return words.join(QLatin1Char(' '));
}

QString SelectionImproveText::before(const QString &originalText, const QString &improvedText)
{
    // The braces fill Style in field order: same, changed, strikeChanged. Both colours have one
    // type, so reordering the fields would swap them here without an error. For "good mornin"
    // improved to "good morning", this side strikes out "mornin" and after() colours "morning".
    return markup(SelectionImproveDiff::compute(originalText, improvedText).beforeTokens,
                  {Quib::textSecondary(), Quib::textQuaternary(), true});
}

QString SelectionImproveText::after(const QString &originalText, const QString &improvedText)
{
    return markup(SelectionImproveDiff::compute(originalText, improvedText).afterTokens,
                  {Quib::textPrimary(), Quib::brandPrimary(), false});
}

QString SelectionImproveText::shownWords(const QString &text)
{
    return SelectionImproveDiff::words(text).join(QLatin1Char(' '));
}

bool SelectionImproveText::isLong(const QString &text)
{
    return SelectionImprovePanel::isLong(text);
}

QString SelectionImproveText::kindName(int kind)
{
    // A number that matches no kind has no key, and the result is then an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<SelectionImproveState::Kind>().valueToKey(kind));
}
