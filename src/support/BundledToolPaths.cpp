/*
 * Finds shipped tools and models below one resource folder. Both file lookups resolve their
 * subfolder through resourceDirectory() first, so a missing subfolder gives none before any file
 * is checked.
 */
#include "support/BundledToolPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

BundledToolPaths::BundledToolPaths(QString resourceFolder)
    : m_resourceFolder(std::move(resourceFolder))
{ }

BundledToolPaths BundledToolPaths::application()
{
    if (!QCoreApplication::instance())
        return BundledToolPaths(QString());
    // For a program in /usr/bin, /usr/bin/../share/vexlo becomes /usr/share/vexlo; cleanPath()
    // only edits the text, so the folder need not exist.
    return BundledToolPaths(QDir::cleanPath(QCoreApplication::applicationDirPath()
                                            + QStringLiteral("/../share/vexlo")));
}

QString BundledToolPaths::resourceFolder() const
{
    return m_resourceFolder;
}

std::optional<QString> BundledToolPaths::resourceDirectory(const QString &name) const
{
    if (m_resourceFolder.isEmpty() || name.isEmpty())
        return std::nullopt;
    const QString path = m_resourceFolder + QLatin1Char('/') + name;
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

std::optional<QString> BundledToolPaths::executablePath(const QString &name) const
{
    const std::optional<QString> tools = resourceDirectory(QStringLiteral("Tools"));
    if (!tools || name.isEmpty())
        return std::nullopt;
    const QString path = *tools + QLatin1Char('/') + name;
    const QFileInfo file(path);
    // isFile() is needed as well, since directories usually carry the execute permission too.
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return path;
}

std::optional<QString> BundledToolPaths::bundledModelPath(const QString &fileName) const
{
    const std::optional<QString> models = resourceDirectory(QStringLiteral("Models"));
    // An empty name would otherwise yield the path of the folder itself, which passes the
    // existence test below.
    if (!models || fileName.isEmpty())
        return std::nullopt;
    const QString path = *models + QLatin1Char('/') + fileName;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}
