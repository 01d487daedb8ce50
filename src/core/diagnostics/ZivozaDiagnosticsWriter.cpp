/*
 * Encodes samples as compact JSON and appends them to the file, all of it on the worker thread.
 * append() queues a job that calls write(), which opens and closes the file for each entry, so no
 * descriptor outlives a job. A failure at any step ends the job without a report to the caller.
 */
#include "core/diagnostics/ZivozaDiagnosticsWriter.h"

#include "support/AppSupport.h"
#include "support/JSONFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        // A write may take less than asked: of 10 bytes, 6 taken leaves offset 6 and the next call
        // asks for 4.
        const ssize_t written =
                ::write(descriptor, bytes.constData() + offset, size_t(bytes.size() - offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        offset += written;
    }
    return true;
}

} // namespace

ZivozaDiagnosticsWriter::ZivozaDiagnosticsWriter(QString filePath)
    : m_fileURL(std::move(filePath)), m_worker(QStringLiteral("zivoza-diag"))
{ }

ZivozaDiagnosticsWriter &ZivozaDiagnosticsWriter::shared()
{
    static ZivozaDiagnosticsWriter writer(AppSupport::fileURL(QStringLiteral("zivoza-diag.jsonl")));
    return writer;
}

void ZivozaDiagnosticsWriter::append(const ZivozaDiagnostics::Sample &sample)
{
    // Sample and path are captured by value, so the job reads nothing from the writer object.
    m_worker.enqueue([sample, path = m_fileURL] {
        const auto encoded = JSONFile::encode(sample.toJSON(), JSONFile::Formatting::Compact);
        if (!encoded)
            return;
        write(encoded.value() + '\n', path);
    });
}

void ZivozaDiagnosticsWriter::write(const QByteArray &line, const QString &filePath)
{
    const QByteArray path = QFile::encodeName(filePath);
    if (QFileInfo::exists(filePath)) {
        // Never O_CREAT here: a file that cannot be opened loses the entry, it is not replaced.
        const int descriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (descriptor < 0)
            return;
        writeAll(descriptor, line);
        ::close(descriptor);
        return;
    }
    // The first entry: written aside, then linked into place, which fails rather than replaces
    // should a file have appeared meanwhile.
    const QByteArray aside =
            path + '.' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + ".tmp";
    const int descriptor = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return;
    // Synced before linking, so the final name never stands for contents not yet on disk.
    const bool written = writeAll(descriptor, line) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    // The unlink below runs either way: after a successful link it removes just the spare name,
    // after a failed one the entry itself.
    if (written)
        ::link(aside.constData(), path.constData());
    ::unlink(aside.constData());
}
