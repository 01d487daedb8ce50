/*
 * Mirrors the store's entries as list rows and passes edits back to the store. The model keeps its
 * own copy in m_entries, because follow() must compare the old rows with the new ones to tell
 * views exactly what changed. Edits from QML don't touch that copy: they go to the store, whose
 * entriesChanged signal leads back to follow().
 */
#include "ui/dashboard/DictionaryListModel.h"

#include "core/text/DictionaryStore.h"
#include "support/Text.h"

#include <QUrl>

namespace {

// All three fields count, so a pair edited under the same id is seen as a change.
bool sameEntry(const DictionaryEntry &left, const DictionaryEntry &right)
{
    return left.id == right.id && left.wrongWord == right.wrongWord
            && left.correctWord == right.correctWord;
}

} // namespace

DictionaryListModel::DictionaryListModel(QObject *parent) : QAbstractListModel(parent) { }

void DictionaryListModel::setStore(DictionaryStore *store)
{
    if (m_store == store)
        return;
    // Without this the old store would still drive follow() and pass on its save failures.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &DictionaryStore::entriesChanged, this, &DictionaryListModel::follow);
        connect(m_store, &DictionaryStore::saveFailed, this, &DictionaryListModel::saveFailed);
    }
    // Rows of two different stores have nothing in common, so the list is reset without comparing
    // them.
    beginResetModel();
    m_entries = m_store ? m_store->entries() : QList<DictionaryEntry>();
    endResetModel();
    Q_EMIT storeChanged();
    Q_EMIT countChanged();
}

void DictionaryListModel::follow()
{
    const QList<DictionaryEntry> entries = m_store ? m_store->entries() : QList<DictionaryEntry>();
    const qsizetype before = m_entries.size();
    const qsizetype after = entries.size();
    const auto samePrefix = [](const QList<DictionaryEntry> &shorter,
                               const QList<DictionaryEntry> &longer, qsizetype skipped) {
        // `longer` is `shorter` with one row at `skipped` more, or with rows appended when
        // `skipped` is past the end.
        for (qsizetype row = 0; row < shorter.size(); ++row) {
            // Rows before the gap compare with the same position, rows after it shift by the
            // difference in length. With shorter [A, C], longer [A, B, C] and skipped 1, A is
            // compared with row 0 and C with row 2.
            const qsizetype other = row < skipped ? row : row + (longer.size() - shorter.size());
            if (!sameEntry(shorter.at(row), longer.at(other)))
                return false;
        }
        return true;
    };

    // Passing the old size as the gap means no row shifts, so this holds only if all old rows
    // stand unchanged at the front. Growing from 2 to 4 rows then announces rows 2 to 3, both ends
    // included.
    if (after > before && samePrefix(m_entries, entries, before)) {
        beginInsertRows(QModelIndex(), int(before), int(after - 1));
        m_entries = entries;
        endInsertRows();
    } else if (after == before - 1) {
        // The first difference marks the row that left. From [A, B, C] to [A, C] it stops at 1; if
        // the last row left, it runs to the end of the new list, which is that row's old index.
        qsizetype removed = 0;
        while (removed < after && sameEntry(m_entries.at(removed), entries.at(removed)))
            ++removed;
        // The rows behind the gap must match too; otherwise something else changed along with the
        // removal and the list is reset.
        if (samePrefix(entries, m_entries, removed)) {
            beginRemoveRows(QModelIndex(), int(removed), int(removed));
            // The copy may change only between the begin and end calls, as views still rely on the
            // old rows until the removal is announced.
            m_entries = entries;
            endRemoveRows();
        } else {
            beginResetModel();
            m_entries = entries;
            endResetModel();
        }
    } else {
        // The sizes are compared first because std::equal reads as many new entries as there are
        // old ones. An identical list returns without a signal, so views keep their state.
        if (after == before
            && std::equal(m_entries.cbegin(), m_entries.cend(), entries.cbegin(), sameEntry))
            return;
        beginResetModel();
        m_entries = entries;
        endResetModel();
    }
    if (after != before)
        Q_EMIT countChanged();
}

int DictionaryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant DictionaryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const DictionaryEntry &entry = m_entries.at(index.row());
    switch (role) {
    case IdRole:
        return entry.id.toString(QUuid::WithoutBraces);
    case WrongWordRole:
        return entry.wrongWord;
    case CorrectWordRole:
        return entry.correctWord;
    default:
        return {};
    }
}

QHash<int, QByteArray> DictionaryListModel::roleNames() const
{
    return {{IdRole, "entryId"}, {WrongWordRole, "wrongWord"}, {CorrectWordRole, "correctWord"}};
}

void DictionaryListModel::add(const QString &wrongWord, const QString &correctWord)
{
    if (m_store)
        m_store->add(wrongWord, correctWord);
}

QVariantMap DictionaryListModel::importFile(const QString &path)
{
    if (!m_store)
        return {{QStringLiteral("succeeded"), false}, {QStringLiteral("message"), QString()}};
    // The file dialog answers a file URL, the tests a plain path.
    const QUrl url(path);
    // A plain path does not parse as a local file URL and is passed on as it is.
    const Result<int, CSVImportError> imported =
            m_store->importCSV(url.isLocalFile() ? url.toLocalFile() : path);
    if (!imported)
        return {{QStringLiteral("succeeded"), false},
                {QStringLiteral("message"), imported.error().userText()}};
    return {{QStringLiteral("succeeded"), true}, {QStringLiteral("count"), imported.value()}};
}

void DictionaryListModel::remove(const QString &id)
{
    // Text that is not a valid id parses to a null QUuid and is ignored.
    const QUuid uuid(id);
    if (m_store && !uuid.isNull())
        m_store->deleteEntry(uuid);
}

bool DictionaryListModel::acceptsPair(const QString &wrongWord, const QString &correctWord)
{
    return !Text::trimSpacesAndTabs(wrongWord).isEmpty()
            && !Text::trimSpacesAndTabs(correctWord).isEmpty();
}
