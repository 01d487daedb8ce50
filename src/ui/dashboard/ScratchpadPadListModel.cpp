/*
 * Mirrors the store's pads in m_pads and reports each change with the narrowest row signal it can
 * recognise: changed rows, one row inserted, one removed, or else a reset. setStore() resets
 * outright, while follow() compares the old and new id lists to choose. Views read m_pads and not
 * the store, so the copy has to change in step with those signals.
 */
#include "ui/dashboard/ScratchpadPadListModel.h"

#include "storage/ScratchpadStore.h"
#include "ui/StoreFollowing.h"

namespace {

QList<QUuid> idsOf(const QList<ScratchpadPad> &pads)
{
    QList<QUuid> ids;
    ids.reserve(pads.size());
    for (const ScratchpadPad &pad : pads)
        ids.append(pad.id);
    return ids;
}

// The row at which `longer` holds one id more than `shorter`, else -1.
qsizetype extraRow(const QList<QUuid> &shorter, const QList<QUuid> &longer)
{
    if (longer.size() != shorter.size() + 1)
        return -1;
    // Walks the common start; if all of `shorter` matches, the extra id is the last one.
    qsizetype row = 0;
    while (row < shorter.size() && shorter.at(row) == longer.at(row))
        ++row;
    // Behind the extra id everything must match one row further on: [A, B] against [A, X, B] gives
    // 1, against [B, X, A] it gives -1.
    for (qsizetype rest = row; rest < shorter.size(); ++rest) {
        if (shorter.at(rest) != longer.at(rest + 1))
            return -1;
    }
    return row;
}

} // namespace

ScratchpadPadListModel::ScratchpadPadListModel(QObject *parent) : QAbstractListModel(parent) { }

void ScratchpadPadListModel::setStore(ScratchpadStore *store)
{
    if (!followStore(this, m_store, store, &ScratchpadStore::padsChanged,
                     &ScratchpadPadListModel::follow))
        return;
    beginResetModel();
    m_pads = m_store ? m_store->pads() : QList<ScratchpadPad>();
    endResetModel();
    Q_EMIT storeChanged();
    Q_EMIT countChanged();
}

void ScratchpadPadListModel::follow()
{
    const QList<ScratchpadPad> pads = m_store ? m_store->pads() : QList<ScratchpadPad>();
    const QList<QUuid> before = idsOf(m_pads);
    const QList<QUuid> after = idsOf(pads);
    // Same ids in the same order means only contents can differ, so the count isn't announced.
    if (before == after) {
        for (qsizetype row = 0; row < pads.size(); ++row) {
            if (pads.at(row) == m_pads.at(row))
                continue;
            // Stored before the signal, since views fetch the new data while handling it.
            m_pads[row] = pads.at(row);
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed);
        }
        return;
    }
    // The begin call has to come while m_pads still holds the old rows, as Qt's model contract
    // demands.
    if (const qsizetype inserted = extraRow(before, after); inserted >= 0) {
        beginInsertRows(QModelIndex(), int(inserted), int(inserted));
        m_pads = pads;
        // With the arguments swapped, the result is the removed pad's row in the old list.
        endInsertRows();
    } else if (const qsizetype removed = extraRow(after, before); removed >= 0) {
        beginRemoveRows(QModelIndex(), int(removed), int(removed));
        m_pads = pads;
        endRemoveRows();
    } else {
        // Reached by reorderings and by changes of several pads at once.
        beginResetModel();
        m_pads = pads;
        endResetModel();
    }
    Q_EMIT countChanged();
}

int ScratchpadPadListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_pads.size());
}

QVariant ScratchpadPadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pads.size())
        return {};
    const ScratchpadPad &pad = m_pads.at(index.row());
    switch (role) {
    case PadIdRole:
        // The same brace-free form as the page model's selectedPadID, so the two compare equal as
        // strings.
        return pad.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return pad.title;
    case UpdatedAtRole:
        return pad.updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScratchpadPadListModel::roleNames() const
{
    return {{PadIdRole, "padId"}, {TitleRole, "title"}, {UpdatedAtRole, "updatedAt"}};
}
