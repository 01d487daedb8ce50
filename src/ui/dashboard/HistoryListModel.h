#pragma once

#include "storage/TranscriptionStore.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <QVariantMap>

#include <optional>

// The heading of one day of the history: its name, which is also its identity, and the short
// date after it, if any.
struct HistoryGroup
{
    QString label;
    std::optional<QString> subLabel;

    // Today; yesterday with "· dd.MM."; the weekday with "· dd.MM." while fewer than seven whole
    // days lie between the two moments (a day across a clock change counts as one, a future
    // moment as none); else "dd.MM.yyyy". Dates in `locale` and `zone`.
    static HistoryGroup of(const QDateTime &timestamp, const QDateTime &now, const QTimeZone &zone,
                           const QLocale &locale);
};

// The history page's rows: the store's entries whose text holds the query, in day groups,
// already in group order (a list view merges only neighbouring sections). Recomputed from the
// store at every change of the entries, the query or the language; nothing is cached.
class HistoryListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(TranscriptionStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
    Q_PROPERTY(int aiCount READ aiCount NOTIFY countsChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY countsChanged)
    Q_PROPERTY(int filteredAiCount READ filteredAiCount NOTIFY countsChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TextRole,
        RawTextRole,
        HasRawTextRole,
        TimestampRole,
        TimeTextRole,
        AppNameRole,
        WordCountRole,
        GroupLabelRole,
    };

    explicit HistoryListModel(QObject *parent = nullptr);

    TranscriptionStore *store() const { return m_store; }
    void setStore(TranscriptionStore *store);
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    int totalCount() const { return m_totalCount; }
    int aiCount() const { return m_aiCount; }
    int filteredCount() const { return int(m_rows.size()); }
    int filteredAiCount() const { return m_filteredAiCount; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // {label, subLabel ("" for none), hasSubLabel, count} of the group of that label.
    Q_INVOKABLE QVariantMap group(const QString &label) const;
    // Everything the detail shows of the entry at `row`, as it is now: a snapshot.
    Q_INVOKABLE QVariantMap entryAt(int row) const;
    Q_INVOKABLE void remove(const QString &id);
    // Plain text on the clipboard, nothing else.
    Q_INVOKABLE static void copyPlainText(const QString &text);
    // The date and the time as the system's locale writes them.
    Q_INVOKABLE static QString longDate(const QDateTime &moment);
    Q_INVOKABLE static QString shortTime(const QDateTime &moment);

Q_SIGNALS:
    void storeChanged();
    void queryChanged();
    void countsChanged();

private:
    struct Row
    {
        TranscriptionEntry entry;
        QString groupLabel;
    };
    struct GroupSummary
    {
        HistoryGroup group;
        int count = 0;
    };

    void recompute();

    QPointer<TranscriptionStore> m_store;
    QString m_query;
    QList<Row> m_rows;
    QList<GroupSummary> m_groups;
    int m_totalCount = 0;
    int m_aiCount = 0;
    int m_filteredAiCount = 0;
};
