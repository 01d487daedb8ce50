/*
 * Decides from canonical folder paths whether an executable counts as installed.
 */
#include "app/update/InstallLocation.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace InstallLocation {

bool isInstalled(const QString &executablePath)
{
    // Canonical paths have symbolic links resolved and are empty for a folder that does not exist,
    // hence the isEmpty() tests.
    const QString folder = QFileInfo(QFileInfo(executablePath).absolutePath()).canonicalFilePath();
    const QString installFolder =
            QFileInfo(QStringLiteral(VEXLO_INSTALL_BINDIR)).canonicalFilePath();
    if (folder.isEmpty() || folder != installFolder)
        return false;
    const QString buildTree = QFileInfo(QStringLiteral(VEXLO_BUILD_TREE)).canonicalFilePath();
    // The added slash keeps siblings apart: with a build tree /src/build, /src/build/bin is inside
    // but /src/build-old/bin is not.
    return buildTree.isEmpty()
            || !(folder == buildTree || folder.startsWith(buildTree + QLatin1Char('/')));
}

bool runsFromInstalledLocation()
{
    return isInstalled(QCoreApplication::applicationFilePath());
}

} // namespace InstallLocation
