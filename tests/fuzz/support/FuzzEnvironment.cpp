/*
 * Gives the fuzz targets a throwaway home and turns their raw input into Qt byte arrays or files.
 * LLVMFuzzerInitialize has to run once before the first input, because the folder path it leaves
 * in the shared string is the prefix of every scratch path. An input then goes through inputFile,
 * which joins that prefix with a name and overwrites whatever the previous input left there.
 */
#include "FuzzEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdlib>
#include <memory>

namespace {

QString scratch;

void removeScratch()
{
    // An empty path would make QDir mean the current folder, and that would be deleted instead.
    if (!scratch.isEmpty())
        QDir(scratch).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The stores replace their files atomically, with an fsync each: memory keeps that fast.
    QByteArray pattern = qgetenv("TMPDIR");
    if (pattern.isEmpty())
        pattern = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? "/dev/shm" : "/tmp";
    // mkdtemp needs the six trailing X and replaces them in place, so from here on the pattern is
    // the real folder path.
    pattern += "/vexlo-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    scratch = QString::fromLocal8Bit(pattern);
    std::atexit(removeScratch);
    for (const char *folder : {"home", "config", "data", "cache", "state", "runtime"})
        QDir(scratch).mkpath(QString::fromLatin1(folder));
    qputenv("HOME", pattern + "/home");
    qputenv("XDG_CONFIG_HOME", pattern + "/config");
    qputenv("XDG_DATA_HOME", pattern + "/data");
    qputenv("XDG_CACHE_HOME", pattern + "/cache");
    qputenv("XDG_STATE_HOME", pattern + "/state");
    qputenv("XDG_RUNTIME_DIR", pattern + "/runtime");
    // The XDG rules ask for a runtime folder that only its owner can enter; mkpath alone leaves
    // the mode to the umask.
    QFile::setPermissions(scratch + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Kept for the whole run: libFuzzer never returns from its loop.
    static const auto application = std::make_unique<QCoreApplication>(*argc, *argv);
    return 0;
}

namespace FuzzEnvironment {

QByteArray bytes(const uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString scratchPath(const QString &name)
{
    return scratch + QLatin1Char('/') + name;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

QString inputFile(const QString &name, const uint8_t *data, std::size_t size)
{
    const QString path = scratchPath(name);
    writeFile(path, bytes(data, size));
    return path;
}

QByteArray readFile(const QString &path)
{
    // A file that can't be opened reads as empty, so callers can't tell the two apart.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace FuzzEnvironment
