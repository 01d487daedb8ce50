#pragma once

#include <QString>

#include <optional>

// Files that ship with the application in the "Tools" and "Models" folders of its resource folder.
//
// The resource folder is <prefix>/share/vexlo beside an installed <prefix>/bin/vexlo, and
// <build>/share/vexlo in a build tree, where the tests live in <build>/bin as well. Nothing is
// cached: every call looks at the file system.
class BundledToolPaths
{
public:
    // resourceFolder empty: the application carries no resources, and every lookup gives none.
    explicit BundledToolPaths(QString resourceFolder);

    // The running program's resource folder: applicationDirPath()/../share/vexlo.
    static BundledToolPaths application();

    QString resourceFolder() const;

    // The folder of that name inside the resource folder, when it exists and is a directory.
    std::optional<QString> resourceDirectory(const QString &name) const;
    // A file in "Tools", only when it is executable.
    std::optional<QString> executablePath(const QString &name) const;
    // A file in "Models", when anything exists at its path.
    std::optional<QString> bundledModelPath(const QString &fileName) const;

private:
    QString m_resourceFolder;
};
