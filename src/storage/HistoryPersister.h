#pragma once

#include "storage/TranscriptionEntry.h"
#include "support/JSONFileError.h"
#include "support/Result.h"
#include "support/SerialWorker.h"
#include "support/UnreadableFileKeeper.h"

#include <QJsonArray>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <optional>

// The writer of "history.json": encodes and writes each snapshot of the history on its own
// thread, one write at a time, in the order of the changes, so the main thread never waits for
// the disk. A snapshot that a newer one has already followed in the queue is skipped: the file
// ends up holding the list after the last change either way.
//
// A write that fails (a full disk) leaves the file as it was and is logged once per kind of
// failure until a write succeeds again; the next change writes the whole list again. What a
// quit cannot write goes to a recovery file in the private temporary folder, which the next
// start merges back; the first successful write after that removes it.
class HistoryPersister
{
public:
    // `recoveryPath` empty: "history-recovery.json" in the private temporary folder.
    explicit HistoryPersister(QString filePath, QString recoveryPath = QString());
    ~HistoryPersister(); // finishes the queued write

    // The file as a JSON array; none when it is missing or unusable (then it is kept aside
    // before the first write). Call these three before write().
    std::optional<QJsonArray> read();
    // A record of the file could not be decoded: keep it aside before the first write.
    void markUnreadable(const QString &reason);
    // The entries a quit kept for recovery; empty when there are none or they cannot be read.
    QList<TranscriptionEntry> readRecovery();
    // What the load found in the file, so that a quit knows what it would lose.
    void setLoaded(const QList<TranscriptionEntry> &entries);

    // Queues the snapshot; a failure is logged, and the next change writes the whole list again.
    void write(QList<TranscriptionEntry> snapshot);

    // Waits at most `timeout` for the queued writes; true when the file is up to date.
    bool drain(std::chrono::milliseconds timeout);

    // After drain(): why the last write failed; none when the file holds the last snapshot.
    std::optional<QString> unsavedReason() const;
    // Keeps the entries of `entries` that the file does not hold in the recovery file, and logs
    // it (once for the same last change). False when they could not be kept.
    bool keepUnsavedForRecovery(const QList<TranscriptionEntry> &entries);

    QString recoveryPath() const { return m_recoveryPath; }

private:
    void writeNow(quint64 generation, const QList<TranscriptionEntry> &snapshot);

    const QString m_filePath;
    const QString m_recoveryPath;
    UnreadableFileKeeper m_keeper; // used on the worker thread once writes start
    std::atomic<quint64> m_latest = 0;
    // Written on the worker thread, read after a drain.
    mutable QMutex m_lock;
    quint64 m_written = 0; // the generation the file holds
    QSet<QUuid> m_writtenIds; // the entries the file holds
    std::optional<QString> m_failure;
    std::optional<std::pair<quint64, bool>> m_kept; // the generation last kept, and whether it was
    QSet<int> m_loggedFailures; // kinds of JSONFileError; worker thread only
    SerialWorker m_worker; // last, so it stops before the members its jobs use go away
};
