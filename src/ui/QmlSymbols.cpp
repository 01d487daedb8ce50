#include "ui/QmlSymbols.h"

#include "app/SymbolIcon.h"
#include "app/SymbolImageProvider.h"

#include <QQmlEngine>
#include <QUrl>
#include <QUrlQuery>

QmlSymbols::QmlSymbols(QQmlEngine &engine, QObject *parent) : QObject(parent)
{
    SymbolImageProvider::installInto(engine);
}

void QmlSymbols::registerTypes()
{
    qmlRegisterSingletonType<QmlSymbols>("Vexlo", 1, 0, "SymbolImages",
                                         [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                                             return new QmlSymbols(*engine, engine);
                                         });
    qmlRegisterType(QUrl(QStringLiteral("qrc:/Vexlo/theme/QuibSymbol.qml")), "Vexlo", 1, 0,
                    "QuibSymbol");
}

QString QmlSymbols::url(const QString &name, const QColor &color, int size,
                        const QVariant &weight) const
{
    QUrlQuery query;
    // HexArgb gives opaque red as "#ffff0000". A bare # would start the URL's fragment, so it is
    // encoded as %23.
    query.addQueryItem(QStringLiteral("color"),
                       QString::fromLatin1(QUrl::toPercentEncoding(color.name(QColor::HexArgb))));
    query.addQueryItem(QStringLiteral("size"), QString::number(size));
    // An invalid variant gives an empty weight.
    query.addQueryItem(QStringLiteral("weight"),
                       QString::fromLatin1(QUrl::toPercentEncoding(weight.toString())));
    // Both values go into one arg() call because the encoded name may contain a marker: "a/b"
    // becomes "a%2Fb", and a second arg() would replace its "%2".
    return QStringLiteral("image://symbol/%1?%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                 query.toString(QUrl::FullyEncoded));
}

bool QmlSymbols::exists(const QString &name) const
{
    return SymbolIcon::exists(name);
}
