#pragma once

#include "core/text/DictionaryStore.h"
#include "storage/DictionaryEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantMap>

// The dictionary page's rows: the store's pairs in the store's order, never sorted. Follows every
// change of the store, so a pair learned elsewhere shows at once; appends and single removals
// keep the other rows, anything else rebuilds the list.
class DictionaryListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(DictionaryStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, WrongWordRole, CorrectWordRole };

    explicit DictionaryListModel(QObject *parent = nullptr);

    DictionaryStore *store() const { return m_store; }
    void setStore(DictionaryStore *store);
    int count() const { return int(m_entries.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // One pair at the end, as typed; the store trims it.
    Q_INVOKABLE void add(const QString &wrongWord, const QString &correctWord);
    // Imports a CSV or text file: {"succeeded": true, "count": n} or {"succeeded": false,
    // "message": the error's text}.
    Q_INVOKABLE QVariantMap importFile(const QString &path);
    // The pair with this id leaves the dictionary; a row that is gone meanwhile changes nothing.
    Q_INVOKABLE void remove(const QString &id);
    // The add sheet's rule: both words hold more than spaces and tabs, as the store trims them.
    Q_INVOKABLE static bool acceptsPair(const QString &wrongWord, const QString &correctWord);

Q_SIGNALS:
    void storeChanged();
    void countChanged();
    // A change stayed in memory only; `text` says why.
    void saveFailed(const QString &text);

private:
    void follow();

    QPointer<DictionaryStore> m_store;
    QList<DictionaryEntry> m_entries;
};
