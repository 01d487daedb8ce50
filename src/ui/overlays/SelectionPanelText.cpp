/*
 * Gives the translate and read panels' QML the values it cannot easily work out itself: enum
 * names, a length test, a language label and line spacing. All methods are static and keep no
 * panel state. All but spaceLines only compute a result; that one changes the document it is
 * given, and does so only when needed, so it can be called again on each text change.
 */
#include "ui/overlays/SelectionPanelText.h"

#include "app/windows/SelectionTranslationPanel.h"
#include "core/selection/read/SelectionReadState.h"
#include "core/translation/TranslateIntent.h"
#include "platform/icu/IcuLanguageNames.h"

#include <QLocale>
#include <QMetaEnum>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

void SelectionPanelText::registerTypes()
{
    qmlRegisterSingletonType<SelectionPanelText>(
            "Vexlo", 1, 0, "SelectionPanelText",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new SelectionPanelText; });
}

QString SelectionPanelText::translateKindName(int kind)
{
    // A number outside the enum gives an empty string, as in readKindName.
    return QString::fromLatin1(
            QMetaEnum::fromType<SelectionTranslateState::Kind>().valueToKey(kind));
}

QString SelectionPanelText::readKindName(int kind)
{
    return QString::fromLatin1(QMetaEnum::fromType<SelectionReadState::Kind>().valueToKey(kind));
}

bool SelectionPanelText::isLongTranslation(const QString &text)
{
    return SelectionTranslationPanel::isLongTranslation(text);
}

QString SelectionPanelText::languagePair(const QString &sourceLanguage,
                                         const QString &targetLanguage)
{
    // The name source is built on the first call and shared by later ones, while the locale is
    // asked for each time.
    static const IcuLanguageNames names;
    const QLocale locale = QLocale::system();
    // Only the source can be "Auto"; an empty target goes to displayName like any other code.
    const QString source = sourceLanguage.isEmpty()
            ? QStringLiteral("Auto")
            : TranslateIntent::displayName(sourceLanguage, locale, names);
    return source + QStringLiteral(" \u2192 ")
            + TranslateIntent::displayName(targetLanguage, locale, names);
}

void SelectionPanelText::spaceLines(QQuickTextDocument *document, qreal pixels)
{
    QTextDocument *text = document ? document->textDocument() : nullptr;
    if (!text)
        return;
    // Only when a block lacks it: the change itself may report a text change.
    bool spaced = true;
    // Stops at the first block whose spacing differs. With 4 pixels wanted, blocks at 4 and 4 need
    // no change, while one new block with the default line height is enough to have the whole
    // document set again.
    for (QTextBlock block = text->begin(); block.isValid() && spaced; block = block.next())
        spaced = block.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight
                && qFuzzyCompare(block.blockFormat().lineHeight(), pixels);
    // This ends the round when a text change calls the method: the merge below may report another
    // change, and that call finds every block spaced and returns.
    if (spaced)
        return;
    QTextCursor cursor(text);
    cursor.select(QTextCursor::Document);
    // The format carries nothing but the line height, so merging it leaves the blocks' alignment,
    // margins and other properties alone.
    QTextBlockFormat format;
    format.setLineHeight(pixels, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
}
