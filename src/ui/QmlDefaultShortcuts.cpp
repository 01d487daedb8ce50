/*
 * Finds a named shortcut among the dictation shortcut definitions and turns its default
 * combination into key caps, which title() joins into one string.
 */
#include "ui/QmlDefaultShortcuts.h"

#include "hotkey/DictationShortcuts.h"
#include "hotkey/ShortcutDisplay.h"

#include <QQmlEngine>

void QmlDefaultShortcuts::registerSingleton()
{
    // The engine becomes the parent, so each engine has its own instance and deletes it.
    qmlRegisterSingletonType<QmlDefaultShortcuts>("Vexlo", 1, 0, "DefaultShortcuts",
                                                  [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                                                      return new QmlDefaultShortcuts(engine);
                                                  });
}

QString QmlDefaultShortcuts::title(const QString &name)
{
    return keyCaps(name).join(QLatin1Char('+'));
}

QStringList QmlDefaultShortcuts::keyCaps(const QString &name)
{
    for (const DictationShortcuts::Definition &definition : DictationShortcuts::definitions()) {
        if (definition.name == name)
            return ShortcutDisplay::keyCaps(definition.defaultShortcut);
    }
    // title() joins this empty list to an empty string.
    return {};
}
