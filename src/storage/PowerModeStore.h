#pragma once

#include "models/DictationStyle.h"
#include "support/UnreadableFileKeeper.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// Per-application dictation styles ("power modes"), kept in "power-mode.json".
//
// Rules stay in the order they were added, at most one per bundle identifier as
// far as add() is concerned; a file written by other means may hold more, and
// then the first one counts. Main thread only; every change writes the small
// file synchronously, and write errors are dropped (the change stays in memory
// for this run).
class PowerModeStore : public QObject
{
    Q_OBJECT

public:
    struct Rule
    {
        QUuid id; // fixed when the rule is first made
        QString bundleId; // compared exactly: case-sensitive, not trimmed
        QString appName;
        QString styleRaw; // a DictationStyle raw value, or whatever the file held

        friend bool operator==(const Rule &, const Rule &) = default;
    };

    // Loads the file; any failure gives an empty list and leaves the file as it
    // is until the first write, which keeps it aside.
    explicit PowerModeStore(QObject *parent = nullptr);

    const QList<Rule> &rules() const { return m_rules; }
    // Views may replace the list; this does not write the file. An equal list
    // does not notify.
    void setRules(const QList<Rule> &rules);

    // The style of the first rule for the application; none for an empty
    // identifier or without a rule. A rule whose style is unknown gives
    // DictationStyle::none.
    std::optional<DictationStyle> style(const QString &bundleId) const;

    // Replaces the application's first rule in place (keeping its id), or appends
    // a new one. An empty bundle identifier changes nothing.
    void add(const QString &bundleId, const QString &appName, DictationStyle style);
    // Changes one rule's style; an unknown id changes and writes nothing.
    void updateStyle(const QUuid &id, DictationStyle style);
    // Removes every rule with that id; the file is rewritten even when none had
    // it.
    void deleteRule(const QUuid &id);

Q_SIGNALS:
    void rulesChanged();

private:
    void load();
    void persist();

    QString m_filePath;
    UnreadableFileKeeper m_keeper;
    QList<Rule> m_rules;
};
