#include "support/AppSupport.h"

#include "support/PrivateFiles.h"

#include <QStandardPaths>

QString AppSupport::baseDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Vexlo");
}

QString AppSupport::fileURL(const QString &name)
{
    const QString base = baseDirectory();
    PrivateFiles::ensureFolder(base);
    // What an older version or a loose umask left readable to others is narrowed once.
    PrivateFiles::restrictOnce(base);
    return base + QLatin1Char('/') + name;
}
