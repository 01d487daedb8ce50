#pragma once

#include "storage/TranscriptionStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimeZone>

// The home page's newest dictations: the store's first five entries, in its order, as rows for
// the recent list; only these five are read, however long the history is. Follows the store
// and the interface language.
//
//     HomeRecentList { rows: HomeRecentListModel { store: transcriptionStore } }
class HomeRecentListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(TranscriptionStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int maximumRows = 5;

    enum Role {
        IdRole = Qt::UserRole + 1,
        TextRole,
        RawTextRole,
        HasRawRole,
        TimeTextRole,
        AppNameRole,
        WordCountRole,
    };

    explicit HomeRecentListModel(QObject *parent = nullptr);

    TranscriptionStore *store() const { return m_store; }
    void setStore(TranscriptionStore *store);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Removes the entry from the store; an id it no longer has changes nothing.
    Q_INVOKABLE void remove(const QString &id);
    // The text alone on the clipboard, unmarked: the user asked for the copy.
    Q_INVOKABLE static void copyPlainText(const QString &text);

    // "09:05", "21:40": the clock time in `zone`, in the locale of `localeCode`.
    static QString timeText(const QDateTime &moment, const QTimeZone &zone,
                            const QString &localeCode);

Q_SIGNALS:
    void storeChanged();
    void countChanged();

private:
    struct Row
    {
        TranscriptionEntry entry;
        QString time;
    };

    void recompute();

    QPointer<TranscriptionStore> m_store;
    QList<Row> m_rows;
};
