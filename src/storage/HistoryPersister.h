#pragma once

#include "storage/TranscriptionEntry.h"
#include "support/SerialWorker.h"
#include "support/UnreadableFileKeeper.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

// The writer of "history.json": encodes and writes each snapshot of the history on its own
// thread, one write at a time, in the order of the changes, so the main thread never waits for
// the disk. A snapshot that a newer one has already followed in the queue is skipped: the file
// ends up holding the list after the last change either way.
class HistoryPersister
{
public:
    explicit HistoryPersister(QString filePath);
    ~HistoryPersister(); // finishes the queued write

    // The file as a JSON array; none when it is missing or unusable (then it is kept aside
    // before the first write). Call these two before write().
    std::optional<QJsonArray> read();
    // A record of the file could not be decoded: keep it aside before the first write.
    void markUnreadable(const QString &reason);

    // Queues the snapshot; errors are dropped, and the next change writes the whole list again.
    void write(QList<TranscriptionEntry> snapshot);

    // Waits at most `timeout` for the queued writes; true when the file is up to date.
    bool drain(std::chrono::milliseconds timeout);

private:
    const QString m_filePath;
    UnreadableFileKeeper m_keeper; // used on the worker thread once writes start
    std::atomic<quint64> m_latest = 0;
    SerialWorker m_worker; // last, so it stops before the members its jobs use go away
};
