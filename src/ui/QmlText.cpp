/*
 * Gives QML text lengths through Text::characterCount; the trimmed count strips the ends first and
 * then takes the same path, so both agree.
 */
#include "ui/QmlText.h"

#include "support/Text.h"

#include <QQmlEngine>

void QmlText::registerSingleton()
{
    qmlRegisterSingletonType<QmlText>(
            "Vexlo", 1, 0, "TextTools",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new QmlText(engine); });
}

int QmlText::characterCount(const QString &text)
{
    return int(Text::characterCount(text));
}

int QmlText::trimmedCharacterCount(const QString &text)
{
    return characterCount(text.trimmed());
}
