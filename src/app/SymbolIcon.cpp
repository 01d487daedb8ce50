/*
 * Turns a symbol name into a tinted image by reading its SVG resource, rewriting the stroke widths
 * for the weight, rendering it on a transparent canvas and recolouring the result. Unknown names
 * are logged once and become a placeholder in image() or an empty icon in icon(). The resources
 * must be registered before any lookup, so both resourcePath() and names() see to that first. The
 * state shared between calls is static: the set of reported names, which a mutex guards, and
 * constant tables.
 */
#include "app/SymbolIcon.h"

#include "support/Logging.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

Q_LOGGING_CATEGORY(lcSymbols, "Vexlo.symbols")

// Outside the anonymous namespace: Q_INIT_RESOURCE declares the resource's function where it stands.
static void initializeSymbolResources()
{
    // The icons live in a static library; its resources are only linked in when named.
    static const bool initialized = [] {
        // Runs once, on the first call, because it initialises a function-local static; later
        // calls cost next to nothing.
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    Q_UNUSED(initialized);
}

namespace {

// Views ask for the same missing name on every redraw; the log names it once.
void reportMissing(const QString &name)
{
    // Qt Quick may request images from threads other than the main one, so the set needs a lock.
    // It is released before logging, which keeps the log call out of the locked part.
    static QMutex mutex;
    static QSet<QString> reported;
    {
        QMutexLocker locker(&mutex);
        if (reported.contains(name))
            return;
        reported.insert(name);
    }
    Log::warning(lcSymbols, QStringLiteral("No icon for the symbol \"%1\"").arg(name));
}

// Returns the SVG bytes with their strokes scaled, or nothing when the file can't be opened. At
// weight 700 the factor is 2.75 / 2 = 1.375, so a stroke-width of 1.5 becomes 2.0625.
QByteArray drawingWithWeight(const QString &path, int weight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    if (weight == SymbolIcon::regularWeight)
        return svg;
    // Every stroke width of the drawing scales alike, so thin details stay thinner than outlines.
    const qreal factor =
            SymbolIcon::strokeWidth(weight) / SymbolIcon::strokeWidth(SymbolIcon::regularWeight);
    // Matches just the attribute form with a plain number in double quotes. A width written in a
    // style or with a unit is left as it stands, so new drawings must use this form to follow the
    // weight.
    static const QRegularExpression strokeWidth(QStringLiteral("stroke-width=\"([0-9.]+)\""));
    QString text = QString::fromUtf8(svg);
    QString scaled;
    // End of the previous match: the text between matches is copied unchanged, and the tail is
    // added after the loop. A drawing without strokes therefore comes out the same at any weight.
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = strokeWidth.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        scaled += QStringView(text).mid(last, match.capturedStart() - last);
        scaled += QStringLiteral("stroke-width=\"%1\"").arg(match.captured(1).toDouble() * factor);
        last = match.capturedEnd();
    }
    scaled += QStringView(text).mid(last);
    return scaled.toUtf8();
}

QImage transparentImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Keeps the drawing's coverage and replaces its colour.
void tint(QImage &image, const QColor &color)
{
    // SourceIn multiplies the colour by the alpha already in the image, so a half-covered edge
    // pixel gets half the colour's opacity and empty pixels stay empty.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
}

} // namespace

QString SymbolIcon::resourcePath(const QString &name)
{
    initializeSymbolResources();
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

bool SymbolIcon::exists(const QString &name)
{
    // A name is a file name inside the resource folder, never a path.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name));
}

// Reads the first tab-separated column of the manifest, skipping blank lines and those starting
// with '#'. The list is empty when the manifest can't be opened.
QStringList SymbolIcon::names()
{
    initializeSymbolResources();
    QFile manifest(QStringLiteral(":/symbols/manifest.tsv"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList names;
    const QStringList lines = QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        names.append(line.section(QLatin1Char('\t'), 0, 0));
    }
    return names;
}

// Ignores case and surrounding spaces: " Semibold " gives 600 and "450" gives 450, while "0",
// "1001" and "bolder" give nothing.
std::optional<int> SymbolIcon::weightFromName(const QString &text)
{
    static const QHash<QString, int> named{
            {QStringLiteral("ultralight"), 100}, {QStringLiteral("thin"), 200},
            {QStringLiteral("light"), 300},      {QStringLiteral("regular"), 400},
            {QStringLiteral("medium"), 500},     {QStringLiteral("semibold"), 600},
            {QStringLiteral("bold"), 700},       {QStringLiteral("heavy"), 800},
            {QStringLiteral("black"), 900}};
    const QString key = text.trimmed().toLower();
    if (const auto found = named.constFind(key); found != named.constEnd())
        return *found;
    bool isNumber = false;
    const int number = key.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= 1000)
        return number;
    return std::nullopt;
}

// Out-of-range weights are clamped rather than refused, so 5000 gives the same 3.5 as 1000.
qreal SymbolIcon::strokeWidth(int weight)
{
    // 1.25 at ultralight, 2 at regular, 2.75 at bold, 3.25 at black.
    return 1.0 + qBound(1, weight, 1000) / 400.0;
}

QImage SymbolIcon::image(const QString &name, const QSize &size, const QColor &color, int weight)
{
    // A size with a zero or negative side yields a null image, before the name is even looked at.
    if (size.isEmpty())
        return {};
    if (!exists(name)) {
        reportMissing(name);
        return placeholder(size, color);
    }
    QSvgRenderer renderer(drawingWithWeight(resourcePath(name), weight));
    QImage image = transparentImage(size);
    {
        // The inner scope ends this painter before tint() opens its own, as an image can have one
        // active painter at a time.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    tint(image, color);
    return image;
}

QImage SymbolIcon::placeholder(const QSize &size, const QColor &color)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line is a twelfth of the shorter side but at least one pixel. At 24 × 24 it is 2 wide
    // and the box runs from 2 to 22, so the pen, centred on the edge, stays inside the image.
    const qreal edge = std::min(size.width(), size.height());
    const qreal line = std::max(1.0, edge / 12.0);
    painter.setPen(QPen(color, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(line, line, -line, -line);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    return image;
}

QIcon SymbolIcon::icon(const QString &name)
{
    if (!exists(name)) {
        reportMissing(name);
        return QIcon();
    }
    QIcon icon;
    // Drawn afresh at each size instead of scaled from one pixmap, which keeps small icons sharp.
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(image(name, QSize(size, size), defaultColor())));
    return icon;
}
