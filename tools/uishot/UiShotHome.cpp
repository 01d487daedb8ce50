/*
 * Points the environment of the process into a temporary folder and fills the application's data
 * folder from a fixture. The constructor sets the variables; copyFixture() is static and asks
 * AppSupport for its target, so it does not check that a home has been made.
 */
#include "UiShotHome.h"

#include "support/AppSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

UiShotHome::UiShotHome() : m_folder(QDir::temp().filePath(QStringLiteral("uishot-XXXXXX")))
{
    // Without a folder the environment stays as it was, so the caller has to ask isValid() before
    // going on.
    if (!m_folder.isValid())
        return;
    const QDir root(m_folder.path());
    const auto point = [&root](const char *variable, const QString &folder) {
        root.mkpath(folder);
        qputenv(variable, root.filePath(folder).toLocal8Bit());
    };
    point("HOME", QStringLiteral("home"));
    point("XDG_CONFIG_HOME", QStringLiteral("config"));
    point("XDG_DATA_HOME", QStringLiteral("data"));
    point("XDG_CACHE_HOME", QStringLiteral("cache"));
    point("XDG_STATE_HOME", QStringLiteral("state"));
    point("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool UiShotHome::copyFixture(const QString &fixture, QString *error)
{
    if (!QFileInfo(fixture).isDir()) {
        *error = QStringLiteral("No fixture folder \"%1\"").arg(fixture);
        return false;
    }
    // Absolute, so each file's path inside the fixture is relative to it (a relative path
    // would be taken as it stands and land outside the data folder).
    const QString root = QFileInfo(fixture).absoluteFilePath();
    const QDir source(root);
    const QDir target(AppSupport::baseDirectory());
    target.mkpath(QStringLiteral("."));
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString relative = source.relativeFilePath(file);
        const QString copy = target.filePath(relative);
        // QFile::copy() makes no folders: for "a/b.json" this creates "a" first.
        target.mkpath(QFileInfo(relative).path());
        // The copy also fails when the target exists. Files copied before a failure stay where
        // they are.
        if (!QFile::copy(file, copy)) {
            *error = QStringLiteral("Could not copy \"%1\" into the data folder").arg(relative);
            return false;
        }
    }
    return true;
}
