#pragma once

#include "storage/ScratchpadPad.h"
#include "storage/ScratchpadStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

// The scratchpad page's pad list: the store's pads in the store's order. An edit changes its row
// in place, a new pad is inserted and a deleted one removed, so the other rows (and a rename
// field in one of them) stay as they are.
class ScratchpadPadListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(ScratchpadStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PadIdRole = Qt::UserRole + 1, TitleRole, UpdatedAtRole };

    explicit ScratchpadPadListModel(QObject *parent = nullptr);

    ScratchpadStore *store() const { return m_store; }
    void setStore(ScratchpadStore *store);
    int count() const { return int(m_pads.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void storeChanged();
    void countChanged();

private:
    void follow();

    QPointer<ScratchpadStore> m_store;
    QList<ScratchpadPad> m_pads;
};
