#pragma once

#include "core/text/SnippetEngine.h"
#include "storage/Snippet.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>

// The snippet manager's list: "snippets.json" as the store reads it, each time a manager is
// shown, and written back whole after every change. Every list shown, loaded or changed, goes to
// the engine at once, so the next dictation expands with it. The file is read and written on a
// worker thread, one operation after another in the order they were asked for.
//
// A failed write keeps the change on screen and in the engine (the next load brings the file's
// list back) and shows `saveError` until a write succeeds.
class SnippetListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(SnippetEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(int pendingWrites READ pendingWrites NOTIFY pendingWritesChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TriggerRole, ExpansionRole };

    explicit SnippetListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    SnippetEngine *engine() const { return m_engine; }
    void setEngine(SnippetEngine *engine);
    int count() const { return int(m_snippets.size()); }
    bool isLoaded() const { return m_loaded; }
    QString saveError() const { return m_saveError; }
    int pendingWrites() const { return m_pendingWrites; }
    const SnippetList &snippets() const { return m_snippets; }

    // Reads the file anew (through the store, which seeds and mends it) and shows its list.
    Q_INVOKABLE void load();
    // Appends a snippet with a new id.
    Q_INVOKABLE void add(const QString &trigger, const QString &expansion);
    // Replaces the snippet of that id in place; false, and nothing written, when it is gone.
    Q_INVOKABLE bool edit(const QString &id, const QString &trigger, const QString &expansion);
    // Removes the last snippet; nothing happens to an empty list.
    Q_INVOKABLE void removeLast();

    // The text shown after a failed write, before the error's own text.
    static QString saveErrorPrefix();

Q_SIGNALS:
    void engineChanged();
    void countChanged();
    void loadedChanged();
    void saveErrorChanged();
    void pendingWritesChanged();

private:
    void changed();
    void updateEngine();
    void setSaveError(const QString &text);
    void setPendingWrites(int pending);

    QPointer<SnippetEngine> m_engine;
    SnippetList m_snippets;
    bool m_loaded = false;
    QString m_saveError;
    int m_pendingWrites = 0;
    // Moves on with each change: a load that finishes after one leaves the list alone.
    quint64 m_revision = 0;
};
