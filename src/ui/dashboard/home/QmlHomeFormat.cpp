/*
 * Forwards each call unchanged to HomeFormat, whose deleted constructor rules out an instance for
 * QML.
 */
#include "ui/dashboard/home/QmlHomeFormat.h"

#include "ui/dashboard/home/HomeFormat.h"

#include <QQmlEngine>

void QmlHomeFormat::registerSingleton()
{
    // QML sees the name "HomeFormat", not this class's own; the engine becomes the object's
    // parent.
    qmlRegisterSingletonType<QmlHomeFormat>(
            "Vexlo", 1, 0, "HomeFormat",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new QmlHomeFormat(engine); });
}

QString QmlHomeFormat::grouped(qint64 value) const
{
    return HomeFormat::grouped(value);
}

QString QmlHomeFormat::compact(qint64 value) const
{
    return HomeFormat::compact(value);
}

QString QmlHomeFormat::duration(qint64 milliseconds) const
{
    return HomeFormat::duration(milliseconds);
}
