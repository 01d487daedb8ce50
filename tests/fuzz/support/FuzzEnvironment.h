#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share. start() belongs in LLVMFuzzerInitialize: it points HOME and the
// XDG folders at a fresh scratch folder (in TMPDIR, else /dev/shm; removed at exit), starts a
// QCoreApplication and silences Qt's messages, which every rejected input would otherwise print.
namespace FuzzEnvironment {

void start(int *argc, char ***argv);

QByteArray bytes(const uint8_t *data, std::size_t size);
// A path inside the scratch folder.
QString scratchPath(const QString &name);
// Replaces the file at `path` with the bytes; false when that failed.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace FuzzEnvironment
