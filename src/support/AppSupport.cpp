#include "support/AppSupport.h"

#include <QDir>
#include <QStandardPaths>

QString AppSupport::baseDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Vexlo");
}

QString AppSupport::fileURL(const QString &name)
{
    const QString base = baseDirectory();
    QDir().mkpath(base);
    return base + QLatin1Char('/') + name;
}
