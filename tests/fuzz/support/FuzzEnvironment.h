#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share. Before the first input, HOME and the XDG folders point at a fresh
// scratch folder (in TMPDIR, else /dev/shm; removed at exit), a QCoreApplication runs and Qt's
// messages are silenced, which every rejected input would otherwise print.
namespace FuzzEnvironment {

QByteArray bytes(const uint8_t *data, std::size_t size);
// A path inside the scratch folder.
QString scratchPath(const QString &name);
// Replaces the file at `path` with the bytes; aborts when that fails.
void writeFile(const QString &path, const QByteArray &bytes);
// The input as the file `name` of the scratch folder; gives its path.
QString inputFile(const QString &name, const uint8_t *data, std::size_t size);
QByteArray readFile(const QString &path);

} // namespace FuzzEnvironment
