/*
 * Keeps a folder with mode 0700 in the user's cache location and creates new entries in it.
 * createFile and createFolder get their path from pathForNew, which checks the name and calls
 * ensure(), so the folder is examined again before each new entry. Each step returns its value or
 * a readable error text, and the first failure ends the chain. path() and filePath() only compose
 * strings and touch no file.
 */
#include "support/PrivateTemporaryFolder.h"

#include "support/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(const QString &what, const QString &path, int error)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

PrivateTemporaryFolder::PrivateTemporaryFolder() : m_path(standardPath()) { }

// Cleaning also drops a trailing slash, with which lstat() in ensure() would follow a link instead
// of showing it.
PrivateTemporaryFolder::PrivateTemporaryFolder(QString path) : m_path(QDir::cleanPath(path)) { }

QString PrivateTemporaryFolder::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/Vexlo/tmp");
}

QString PrivateTemporaryFolder::path() const
{
    return m_path;
}

QString PrivateTemporaryFolder::filePath(const QString &fileName) const
{
    return m_path + QLatin1Char('/') + fileName;
}

Result<QString, QString> PrivateTemporaryFolder::ensure() const
{
    using Outcome = Result<QString, QString>;
    // Something else in the folder's place is named by the checks below.
    if (const int error = PrivateFiles::createFolders(m_path); error != 0 && error != ENOTDIR)
        return Outcome::failure(systemError(QStringLiteral("cannot create"), m_path, error));

    const QByteArray native = QFile::encodeName(m_path);
    struct stat status = {};
    // lstat() and not stat(): createFolders accepts a link to a folder, and only this call reveals
    // it.
    if (::lstat(native.constData(), &status) != 0)
        return Outcome::failure(systemError(QStringLiteral("cannot inspect"), m_path, errno));
    if (S_ISLNK(status.st_mode))
        return Outcome::failure(QStringLiteral("%1 is a symbolic link").arg(m_path));
    if (!S_ISDIR(status.st_mode))
        return Outcome::failure(QStringLiteral("%1 is not a folder").arg(m_path));
    // Link, type and owner are checked before the mode, because chmod() follows links and would
    // change whatever they point to.
    if (status.st_uid != ::geteuid())
        return Outcome::failure(QStringLiteral("%1 belongs to another user").arg(m_path));
    // The mode must be exactly 0700, so missing owner bits are restored as well as extra ones
    // removed: 0500 and 0755 both become 0700. The mask leaves out the file type bits.
    if ((status.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return Outcome::failure(systemError(QStringLiteral("cannot restrict"), m_path, errno));
    return m_path;
}

Result<QString, QString> PrivateTemporaryFolder::pathForNew(const QString &name) const
{
    using Outcome = Result<QString, QString>;
    // The name must be a single component: "a/b" or ".." would lead out of the folder itself.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return Outcome::failure(QStringLiteral("invalid name \"%1\"").arg(name));
    const Result<QString, QString> folder = ensure();
    if (!folder)
        return Outcome::failure(folder.error());
    // Nothing is reserved yet; whether the name is free shows only when the caller creates the
    // entry.
    return filePath(name);
}

Result<int, QString> PrivateTemporaryFolder::createFile(const QString &fileName) const
{
    using Outcome = Result<int, QString>;
    const Result<QString, QString> path = pathForNew(fileName);
    if (!path)
        return Outcome::failure(path.error());
    // O_EXCL fails when the name is taken, even by a link, so the file is new and empty.
    const int descriptor = ::open(QFile::encodeName(path.value()).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return Outcome::failure(systemError(QStringLiteral("cannot create"), path.value(), errno));
    // The mode given to open() is narrowed by the umask, never widened; make it exactly 0600.
    ::fchmod(descriptor, 0600);
    // The caller owns the open descriptor and has to close it.
    return descriptor;
}

Result<QString, QString> PrivateTemporaryFolder::createFolder(const QString &name) const
{
    using Outcome = Result<QString, QString>;
    const Result<QString, QString> path = pathForNew(name);
    if (!path)
        return path;
    const QByteArray native = QFile::encodeName(path.value());
    // mkdir() also fails on a name in use, so success means a new folder.
    if (::mkdir(native.constData(), 0700) != 0)
        return Outcome::failure(systemError(QStringLiteral("cannot create"), path.value(), errno));
    ::chmod(native.constData(), 0700); // narrowed by the umask, never widened
    return path;
}
