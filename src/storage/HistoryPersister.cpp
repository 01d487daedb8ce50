#include "storage/HistoryPersister.h"

#include "support/JSONFile.h"
#include "support/Logging.h"

namespace {

Q_LOGGING_CATEGORY(lcHistory, "Vexlo")

JSONValue toJSON(const QList<TranscriptionEntry> &entries)
{
    JSONValue array = JSONValue::array();
    for (const TranscriptionEntry &entry : entries)
        array.append(entry.toJSON());
    return array;
}

} // namespace

HistoryPersister::HistoryPersister(QString filePath)
    : m_filePath(std::move(filePath)), m_keeper(lcHistory()),
      m_worker(QStringLiteral("vexlo-history"))
{ }

HistoryPersister::~HistoryPersister() = default;

std::optional<QJsonArray> HistoryPersister::read()
{
    return m_keeper.readArray(m_filePath);
}

void HistoryPersister::markUnreadable(const QString &reason)
{
    m_keeper.markUnreadable(m_filePath, reason);
}

void HistoryPersister::write(QList<TranscriptionEntry> snapshot)
{
    const quint64 generation = ++m_latest;
    m_worker.enqueue([this, generation, snapshot = std::move(snapshot)] {
        if (generation != m_latest.load())
            return; // a newer snapshot is queued behind this one
        if (!m_keeper.prepareWrite())
            return;
        // Errors are dropped: the list in memory stays, and the next change writes it all again.
        [[maybe_unused]] const auto status =
                JSONFile::write(toJSON(snapshot), m_filePath, JSONFile::Formatting::Compact);
    });
}

bool HistoryPersister::drain(std::chrono::milliseconds timeout)
{
    return m_worker.drain(timeout);
}
