/*
 * Creates folders and files for the owner alone and takes group and other permissions from
 * existing ones. ensureFolder builds on createFolders and then tightens the last folder;
 * restrictOnce runs restrictTree over an existing tree; ensurePrivateFile deals with a single
 * file. Existing entries only lose permission bits, and only when the effective user owns them.
 */
#include "support/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

// Clearing these bits turns 0755 into 0700 and 0644 into 0600.
constexpr mode_t othersBits = 077;

// Narrows one entry that is ours; symbolic links are never changed (chmod would follow them).
void narrow(const QByteArray &path, const struct stat &status)
{
    if (S_ISLNK(status.st_mode) || status.st_uid != ::geteuid() || !(status.st_mode & othersBits))
        return;
    ::chmod(path.constData(), status.st_mode & 07777 & ~othersBits);
}

void restrictTree(const QByteArray &folder, int depth)
{
    // The folder given is followed if it is a link (see ensureFolder); nothing below it is.
    struct stat status = {};
    const int found =
            depth == 0 ? ::stat(folder.constData(), &status) : ::lstat(folder.constData(), &status);
    if (found != 0 || !S_ISDIR(status.st_mode))
        return;
    // The folder comes before its entries, so others lose the way in before the walk begins.
    narrow(folder, status);
    // Bounds the recursion and the directory handles, as each level keeps one open. A folder at
    // depth 17 is still narrowed but not entered.
    if (depth > 16)
        return;
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat child = {};
        if (::lstat(path.constData(), &child) != 0)
            continue;
        if (S_ISDIR(child.st_mode))
            restrictTree(path, depth + 1);
        else if (S_ISREG(child.st_mode))
            narrow(path, child);
    }
    ::closedir(entries);
}

} // namespace

int createFolders(const QString &path)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // The search starts at 1 so that a leading slash makes no empty prefix: "/a/b" tries "/a",
    // then "/a/b". No further slash means the whole path is the last step.
    for (qsizetype slash = native.indexOf('/', 1);; slash = native.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? native : native.left(slash);
        if (::mkdir(prefix.constData(), 0700) != 0) {
            // EEXIST says only that the name is taken. stat() follows links, so a link to a folder
            // passes, and anything else ends with ENOTDIR.
            if (errno != EEXIST)
                return errno;
            struct stat status = {};
            if (::stat(prefix.constData(), &status) != 0)
                return errno;
            if (!S_ISDIR(status.st_mode))
                return ENOTDIR;
        }
        if (slash < 0)
            return 0;
    }
}

bool ensureFolder(const QString &path)
{
    if (createFolders(path) != 0)
        return false;
    // Followed: a data folder that the user moved elsewhere and linked is still ours to narrow.
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    struct stat status = {};
    if (::stat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // A folder of another user is left as it is and still counts as present.
    if (status.st_uid == ::geteuid() && (status.st_mode & othersBits))
        ::chmod(native.constData(), status.st_mode & 07777 & ~othersBits);
    return true;
}

void restrictOnce(const QString &folder)
{
    static QMutex lock;
    static QSet<QString> done;
    const QString cleaned = QDir::cleanPath(folder);
    {
        QMutexLocker locker(&lock);
        if (done.contains(cleaned))
            return;
        // Marked before the walk and outside its duration, so the lock is held briefly; a second
        // caller may return while the first is still walking.
        done.insert(cleaned);
    }
    restrictTree(QFile::encodeName(cleaned), 0);
}

void ensurePrivateFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes this succeed only when nothing has the name, so an existing file is neither
    // opened nor emptied.
    const int descriptor =
            ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        ::close(descriptor);
        return;
    }
    struct stat status = {};
    // lstat() shows a link as itself, so links and folders under this name stay untouched.
    if (::lstat(native.constData(), &status) == 0 && S_ISREG(status.st_mode))
        narrow(native, status);
}

} // namespace PrivateFiles
