#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests that compare or plant exact bytes, and file modes.
namespace FileBytes {

// The file's bytes; empty when it cannot be read.
QByteArray read(const QString &path);
// Replaces the file's content; false when it cannot be written.
bool write(const QString &path, const QByteArray &bytes);
// The permission bits of the entry itself (a link is not followed); -1 when there is none.
int mode(const QString &path);

} // namespace FileBytes
