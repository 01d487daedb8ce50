#pragma once

#include "storage/PowerModeStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>

// The power-mode rules for the settings, in the store's order, with the operations of the pane:
// add an application, change a rule's style, delete a rule. The store writes the file; while its
// last write failed, `saveError` says so (the rules stay listed). Styles are raw values of
// DictationStyle; `styles` lists them in declaration order. Main thread.
class PowerModeListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(PowerModeStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList styles READ styles CONSTANT)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)

public:
    enum Role { RuleIdRole = Qt::UserRole + 1, BundleIdRole, AppNameRole, StyleRole };

    explicit PowerModeListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    PowerModeStore *store() const { return m_store; }
    void setStore(PowerModeStore *store);
    int count() const { return int(m_rules.size()); }
    static QStringList styles();
    QString saveError() const;

    // The text shown after a failed write, before the reason.
    static QString saveErrorPrefix();

    // Adds a rule for the application, or replaces its rule; an unknown style counts as "none".
    Q_INVOKABLE void add(const QString &identifier, const QString &name, const QString &style);
    Q_INVOKABLE void setStyle(const QString &ruleId, const QString &style);
    Q_INVOKABLE void remove(const QString &ruleId);

Q_SIGNALS:
    void storeChanged();
    void countChanged();
    void saveErrorChanged();

private:
    void follow();

    QPointer<PowerModeStore> m_store;
    QList<PowerModeStore::Rule> m_rules;
};
