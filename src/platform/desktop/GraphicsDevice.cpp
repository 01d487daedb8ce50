/*
 * Decides from one environment variable and a folder listing, without opening the device; a
 * LIBGL_ALWAYS_SOFTWARE other than empty, 0, false or no outweighs a render node that is present.
 */
#include "platform/desktop/GraphicsDevice.h"

#include <QDir>

bool GraphicsDevice::isAvailable()
{
    const QString forcedSoftware = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE").toLower();
    if (!forcedSoftware.isEmpty() && forcedSoftware != QLatin1String("0")
        && forcedSoftware != QLatin1String("false") && forcedSoftware != QLatin1String("no"))
        return false;
    // Device nodes are neither regular files nor folders to QDir; the System filter is what lists
    // them.
    const QStringList renderNodes =
            QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System);
    return !renderNodes.isEmpty();
}
