#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests that compare or plant exact bytes.
namespace FileBytes {

// The file's bytes; empty when it cannot be read.
QByteArray read(const QString &path);
// Replaces the file's content; false when it cannot be written.
bool write(const QString &path, const QByteArray &bytes);

} // namespace FileBytes
