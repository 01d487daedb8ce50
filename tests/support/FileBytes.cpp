/*
 * Reads, replaces and inspects files for tests, reporting failure through the return value.
 */
#include "FileBytes.h"

#include <QFile>

#include <sys/stat.h>

namespace FileBytes {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(bytes) == bytes.size();
}

int mode(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // 07777 drops the file type bits, so a regular file's 0100644 gives 0644, and keeps set-id and
    // sticky bits.
    return int(status.st_mode & 07777);
}

} // namespace FileBytes
