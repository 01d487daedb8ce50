#pragma once

#include "core/diagnostics/ZivozaDiagnostics.h"
#include "support/SerialWorker.h"

#include <QString>

// Appends the diagnostics entries to their file on a thread of its own, one at a time, in the
// order they arrive. A missing file is created whole (mode 0600) and moved into place; an
// existing one is only ever appended to, never replaced.
class ZivozaDiagnosticsWriter
{
public:
    explicit ZivozaDiagnosticsWriter(QString filePath);

    // The one writer, created on first use, writing "zivoza-diag.jsonl" in the data folder.
    static ZivozaDiagnosticsWriter &shared();

    QString fileURL() const { return m_fileURL; }

    void append(const ZivozaDiagnostics::Sample &sample);
    bool drain(std::chrono::milliseconds timeout) { return m_worker.drain(timeout); }

    // Runs on the worker; public for the tests of the file rules.
    static void write(const QByteArray &line, const QString &filePath);

private:
    const QString m_fileURL;
    SerialWorker m_worker;
};
