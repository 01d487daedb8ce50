/*
 * Answers QML image requests by splitting the id into a symbol name and a query, settling colour,
 * size and weight, and passing them to SymbolIcon. Bad values are replaced by defaults rather than
 * reported, so a binding that isn't ready yet still gets a picture. It keeps no state of its own.
 */
#include "app/SymbolImageProvider.h"

#include "app/SymbolIcon.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Six or eight bare hex digits get the '#' that QColor needs: "ff8800" is read as "#ff8800", while
// "red" goes through as a name. Empty or unknown text gives the default grey.
QColor colorFromText(const QString &text)
{
    static const QRegularExpression bareHex(QStringLiteral("^([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    const QString value = bareHex.match(text).hasMatch() ? QLatin1Char('#') + text : text;
    const QColor color = QColor::fromString(value);
    return color.isValid() ? color : SymbolIcon::defaultColor();
}

} // namespace

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

void SymbolImageProvider::installInto(QQmlEngine &engine)
{
    // The engine takes ownership of the provider, hence the bare new; the check keeps a second
    // call from replacing the first provider.
    if (!engine.imageProvider(QStringLiteral("symbol")))
        engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // An unencoded '#' in the colour ends the query in URL terms; here it is read as written.
    const qsizetype queryStart = id.indexOf(QLatin1Char('?'));
    // Without a '?' the index is -1, for which left() returns the whole id.
    const QString name = QUrl::fromPercentEncoding(id.left(queryStart).toUtf8());
    QString query = queryStart < 0 ? QString() : id.mid(queryStart + 1);
    query.replace(QLatin1Char('#'), QStringLiteral("%23"));
    const QUrlQuery items(query);

    const QColor color =
            colorFromText(items.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded));
    bool sized = false;
    int edge = items.queryItemValue(QStringLiteral("size")).toInt(&sized);
    if (!sized || edge <= 0)
        edge = defaultSize;
    // A source size with both sides wins over the query's size. With one side given, as in 48 × 0,
    // the larger value makes a square of 48 × 48.
    QSize pixels(edge, edge);
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        pixels = requestedSize;
    else if (requestedSize.width() > 0 || requestedSize.height() > 0)
        pixels = QSize(std::max(requestedSize.width(), requestedSize.height()),
                       std::max(requestedSize.width(), requestedSize.height()));
    // Each side is capped on its own: 2048 × 500 becomes 1024 × 500.
    pixels = pixels.boundedTo(QSize(largestSize, largestSize));
    const int weight = SymbolIcon::weightFromName(items.queryItemValue(QStringLiteral("weight")))
                               .value_or(SymbolIcon::regularWeight);

    const QImage image = SymbolIcon::image(name, pixels, color, weight);
    if (size)
        *size = image.size();
    return image;
}
