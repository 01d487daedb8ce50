/*
 * Keeps the snippet list in memory on the model's thread and leaves the file work to a pool of one
 * thread. add, edit and removeLast alter the rows first and then call changed(), which queues a
 * write of the whole list and updates the engine without waiting for it. load() queues a read
 * whose result replaces the list only if m_revision has not moved meanwhile. Results return
 * through then(this, …), so the members are touched on the model's thread alone.
 */
#include "ui/settings/SnippetListModel.h"

#include "storage/SnippetStore.h"
#include "support/AppSupport.h"
#include "support/Logging.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

Q_LOGGING_CATEGORY(lcSnippetList, "Vexlo.snippets")

namespace {

// One thread for every manager: both hosts share the file, and a load must not pass a write.
QThreadPool &filePool()
{
    // Created on the first call and never deleted, so static destruction at exit does not wait for
    // its thread.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

// Brings the result of a save back to the model's thread; both texts stay empty on success.
struct WriteOutcome
{
    bool written = true;
    QString userText;
    QString developerText;
};

} // namespace

SnippetListModel::SnippetListModel(QObject *parent) : QAbstractListModel(parent) { }

int SnippetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_snippets.size());
}

QVariant SnippetListModel::data(const QModelIndex &index, int role) const
{
    // The upper end is enough here, as a valid index never has a negative row.
    if (!index.isValid() || index.row() >= m_snippets.size())
        return {};
    const Snippet &snippet = m_snippets.at(index.row());
    switch (role) {
    case IdRole:
        // edit() can take this form back: QUuid parses upper case and does not need the braces.
        return snippet.id.toString(QUuid::WithoutBraces).toUpper();
    case TriggerRole:
        return snippet.trigger;
    case ExpansionRole:
        return snippet.expansion;
    default:
        return {};
    }
}

QHash<int, QByteArray> SnippetListModel::roleNames() const
{
    return {{IdRole, "id"}, {TriggerRole, "trigger"}, {ExpansionRole, "expansion"}};
}

// A new engine is not handed the current list here; it receives one with the next load or change.
void SnippetListModel::setEngine(SnippetEngine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    Q_EMIT engineChanged();
}

QString SnippetListModel::saveErrorPrefix()
{
    return QStringLiteral("Snippets konnten nicht gespeichert werden: ");
}

void SnippetListModel::load()
{
    const quint64 revision = m_revision;
    QFuture<SnippetList> reading =
            QtConcurrent::run(&filePool(), [] { return SnippetStore::load(); });
    reading.then(this, [this, revision](const SnippetList &list) {
        // If load() noted revision 4 and an add() has made it 5, the result is dropped; otherwise
        // the list read from the file would replace the newer one on screen.
        if (revision != m_revision)
            return;
        // Taken before the swap, because countChanged goes out only when the number differs.
        const int before = count();
        beginResetModel();
        m_snippets = list;
        endResetModel();
        if (count() != before)
            Q_EMIT countChanged();
        updateEngine();
        if (!m_loaded) {
            m_loaded = true;
            Q_EMIT loadedChanged();
        }
    });
}

void SnippetListModel::add(const QString &trigger, const QString &expansion)
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_snippets.append(Snippet{QUuid::createUuid(), trigger, expansion});
    endInsertRows();
    Q_EMIT countChanged();
    changed();
}

bool SnippetListModel::edit(const QString &id, const QString &trigger, const QString &expansion)
{
    const QUuid uuid(id);
    for (qsizetype row = 0; row < m_snippets.size(); ++row) {
        // Text that is no valid id parses to a null QUuid, which must match nothing, not even a
        // snippet whose own id is null.
        if (uuid.isNull() || m_snippets.at(row).id != uuid)
            continue;
        m_snippets[row].trigger = trigger;
        m_snippets[row].expansion = expansion;
        const QModelIndex changedIndex = index(int(row));
        Q_EMIT dataChanged(changedIndex, changedIndex, {TriggerRole, ExpansionRole});
        changed();
        return true;
    }
    return false;
}

void SnippetListModel::removeLast()
{
    if (m_snippets.isEmpty())
        return;
    const int row = count() - 1;
    beginRemoveRows({}, row, row);
    m_snippets.removeLast();
    endRemoveRows();
    Q_EMIT countChanged();
    changed();
}

// The shared last step of every edit, called once the row signals are out. Two quick changes raise
// m_pendingWrites to 2 and each finished write takes one off, failed or not, so 0 means that no
// write is outstanding.
void SnippetListModel::changed()
{
    ++m_revision;
    setPendingWrites(m_pendingWrites + 1);
    // The worker gets its own copy, since m_snippets may change again while the file is being
    // written.
    const SnippetList list = m_snippets;
    QFuture<WriteOutcome> writing = QtConcurrent::run(&filePool(), [list] {
        const Status<JSONFileError> status =
                SnippetStore::save(list, AppSupport::fileURL(QStringLiteral("snippets.json")));
        if (status)
            return WriteOutcome{};
        return WriteOutcome{false, status.error().userText(), status.error().developerText()};
    });
    writing.then(this, [this](const WriteOutcome &outcome) {
        if (outcome.written) {
            // Each write carries the whole list, so a success also makes up for an earlier failure
            // and clears its message.
            setSaveError({});
        } else {
            Log::error(lcSnippetList, outcome.developerText);
            setSaveError(saveErrorPrefix() + outcome.userText);
        }
        setPendingWrites(m_pendingWrites - 1);
    });
    // The engine takes the change whether or not the write succeeds.
    updateEngine();
}

void SnippetListModel::updateEngine()
{
    // The QPointer turns null when the engine is destroyed; the list then goes on without one.
    if (m_engine)
        m_engine->update(m_snippets);
}

void SnippetListModel::setSaveError(const QString &text)
{
    if (m_saveError == text)
        return;
    m_saveError = text;
    Q_EMIT saveErrorChanged();
}

void SnippetListModel::setPendingWrites(int pending)
{
    if (m_pendingWrites == pending)
        return;
    m_pendingWrites = pending;
    Q_EMIT pendingWritesChanged();
}
