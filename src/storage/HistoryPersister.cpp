/*
 * Saves the history as whole JSON arrays on a worker thread and, at a quit, sets aside what did
 * not reach the disk. write() numbers each snapshot and queues a job; writeNow() stores it and
 * records the number and the entry ids the file then holds. drain() and unsavedReason() compare
 * that number with the latest one handed out, and keepUnsavedForRecovery() uses the ids to pick
 * the entries to rescue. m_lock guards the record shared between the threads.
 */
#include "storage/HistoryPersister.h"

#include "support/JSONFile.h"
#include "support/Logging.h"
#include "support/PrivateTemporaryFolder.h"

#include <QFile>
#include <QFileInfo>

namespace {

Q_LOGGING_CATEGORY(lcHistory, "Vexlo")

JSONValue toJSON(const QList<TranscriptionEntry> &entries)
{
    JSONValue array = JSONValue::array();
    for (const TranscriptionEntry &entry : entries)
        array.append(entry.toJSON());
    return array;
}

QSet<QUuid> idsOf(const QList<TranscriptionEntry> &entries)
{
    QSet<QUuid> ids;
    for (const TranscriptionEntry &entry : entries)
        ids.insert(entry.id);
    return ids;
}

} // namespace

HistoryPersister::HistoryPersister(QString filePath, QString recoveryPath)
    : m_filePath(std::move(filePath)),
      m_recoveryPath(recoveryPath.isEmpty() ? PrivateTemporaryFolder().filePath(
                             QStringLiteral("history-recovery.json"))
                                            : std::move(recoveryPath)),
      m_keeper(lcHistory()), m_worker(QStringLiteral("vexlo-history"))
{ }

HistoryPersister::~HistoryPersister() = default;

std::optional<QJsonArray> HistoryPersister::read()
{
    return m_keeper.readArray(m_filePath);
}

// m_keeper is used without a lock: read() and this call touch it on the caller's thread,
// writeNow() on the worker, so loading has to be over before the first write().
void HistoryPersister::markUnreadable(const QString &reason)
{
    m_keeper.markUnreadable(m_filePath, reason);
}

void HistoryPersister::setLoaded(const QList<TranscriptionEntry> &entries)
{
    QMutexLocker locker(&m_lock);
    m_writtenIds = idsOf(entries);
}

QList<TranscriptionEntry> HistoryPersister::readRecovery()
{
    const auto file = JSONFile::read(m_recoveryPath);
    if (!file) {
        // Having no recovery file is the normal start, so only other failures are logged.
        if (file.error().kind() != JSONFileError::Kind::Missing)
            Log::warning(lcHistory,
                         QStringLiteral("history recovery file not used: ")
                                 + file.error().developerText());
        return {};
    }
    QList<TranscriptionEntry> entries;
    const QJsonArray array = file.value().toArray();
    for (const QJsonValue &value : array) {
        // An entry that does not decode is left out; the others are still returned.
        auto entry = TranscriptionEntry::fromJSON(value);
        if (entry)
            entries.append(std::move(entry).value());
    }
    return entries;
}

void HistoryPersister::write(QList<TranscriptionEntry> snapshot)
{
    // The number is raised before the job is queued, so an older job that has not started yet can
    // tell it is outdated. With 1 being written and 2 and 3 queued, job 2 finds 3 in m_latest and
    // returns, and job 3 writes the list.
    const quint64 generation = ++m_latest;
    m_worker.enqueue([this, generation, snapshot = std::move(snapshot)] {
        if (generation != m_latest.load())
            return; // a newer snapshot is queued behind this one
        writeNow(generation, snapshot);
    });
}

void HistoryPersister::writeNow(quint64 generation, const QList<TranscriptionEntry> &snapshot)
{
    if (!m_keeper.prepareWrite()) {
        QMutexLocker locker(&m_lock);
        m_failure = QStringLiteral("the unreadable file could not be kept aside");
        return;
    }
    const Status<JSONFileError> written =
            JSONFile::write(toJSON(snapshot), m_filePath, JSONFile::Formatting::Compact);
    if (!written) {
        // Once per kind: a full disk would otherwise log a line for every dictation.
        if (!m_loggedFailures.contains(int(written.error().kind()))) {
            m_loggedFailures.insert(int(written.error().kind()));
            Log::warning(lcHistory,
                         QStringLiteral("history not saved, the next change tries again: ")
                                 + written.error().developerText());
        }
        QMutexLocker locker(&m_lock);
        m_failure = written.error().developerText();
        return;
    }
    if (!m_loggedFailures.isEmpty()) {
        m_loggedFailures.clear();
        Log::info(lcHistory, QStringLiteral("history saved again"));
    }
    {
        // Set together under one lock, so a reader never pairs the new number with old ids or an
        // old failure. The disk write above runs unlocked and does not hold readers up.
        QMutexLocker locker(&m_lock);
        m_written = generation;
        m_writtenIds = idsOf(snapshot);
        m_failure.reset();
    }
    // The file now holds everything a quit had kept for recovery.
    if (QFile::exists(m_recoveryPath) && !QFile::remove(m_recoveryPath))
        Log::warning(lcHistory,
                     QStringLiteral("history recovery file not removed: ") + m_recoveryPath);
}

bool HistoryPersister::drain(std::chrono::milliseconds timeout)
{
    // An empty queue is not enough: the last write may have failed, so the generation is checked
    // too.
    return m_worker.drain(timeout) && !unsavedReason();
}

std::optional<QString> HistoryPersister::unsavedReason() const
{
    QMutexLocker locker(&m_lock);
    // Before the first write() both are 0 and nothing counts as unsaved. With 5 handed out and 4
    // written, the recorded failure is returned, or the fallback text if there is none.
    if (m_written == m_latest.load())
        return std::nullopt;
    return m_failure.value_or(QStringLiteral("the write has not finished"));
}

bool HistoryPersister::keepUnsavedForRecovery(const QList<TranscriptionEntry> &entries)
{
    QList<TranscriptionEntry> unsaved;
    const quint64 generation = m_latest.load();
    QString reason;
    {
        QMutexLocker locker(&m_lock);
        // With 7 as the latest number, a second call returns the first result, even a failure,
        // without writing again; a write() in between makes it 8 and the work is done anew.
        if (m_kept && m_kept->first == generation)
            return m_kept->second; // a second drain at the same quit
        reason = m_failure.value_or(QStringLiteral("the write has not finished"));
        for (const TranscriptionEntry &entry : entries) {
            if (!m_writtenIds.contains(entry.id))
                unsaved.append(entry);
        }
    }
    Status<JSONFileError> written;
    if (!unsaved.isEmpty()) {
        // The folder is taken from m_recoveryPath, so a path given to the constructor gets its own
        // folder ensured as well.
        const Result<QString, QString> folder =
                PrivateTemporaryFolder(QFileInfo(m_recoveryPath).absolutePath()).ensure();
        if (folder)
            written =
                    JSONFile::write(toJSON(unsaved), m_recoveryPath, JSONFile::Formatting::Compact);
        else
            written = Status<JSONFileError>::failure(
                    JSONFileError(JSONFileError::Kind::Folder, m_recoveryPath, folder.error()));
    }
    if (written)
        Log::warning(lcHistory,
                     QStringLiteral("history not saved at quit (%1); kept for the next "
                                    "start in %2: %3 of %4 entries")
                             .arg(reason, m_recoveryPath)
                             .arg(unsaved.size())
                             .arg(entries.size()));
    else
        Log::warning(lcHistory,
                     QStringLiteral("history not saved at quit (%1); the newest entries "
                                    "could not be kept either: %2")
                             .arg(reason, written.error().developerText()));
    QMutexLocker locker(&m_lock);
    m_kept = std::pair(generation, bool(written));
    return bool(written);
}
