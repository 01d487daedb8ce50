#include "app/SymbolIcon.h"

#include "support/Logging.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

Q_LOGGING_CATEGORY(lcSymbols, "Vexlo.symbols")

static void initializeSymbolResources()
{
    // The icons live in a static library; its resources are only linked in when named.
    static const bool initialized = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    Q_UNUSED(initialized);
}

QString SymbolIcon::resourcePath(const QString &name)
{
    initializeSymbolResources();
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

bool SymbolIcon::exists(const QString &name)
{
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QIcon SymbolIcon::icon(const QString &name)
{
    if (!exists(name)) {
        Log::warning(lcSymbols, QStringLiteral("No icon for the symbol \"%1\"").arg(name));
        return QIcon();
    }
    QSvgRenderer renderer(resourcePath(name));
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
