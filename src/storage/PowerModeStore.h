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
// file synchronously. A failed write keeps the change in memory and is reported
// in writeError until a later write succeeds.
class PowerModeStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString writeError READ writeError NOTIFY writeErrorChanged)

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

    // Why the last write failed; empty after a successful one.
    QString writeError() const { return m_writeError; }

Q_SIGNALS:
    void rulesChanged();
    void writeErrorChanged();

private:
    void load();
    void persist();
    void setWriteError(const QString &error);

    QString m_filePath;
    UnreadableFileKeeper m_keeper;
    QList<Rule> m_rules;
    QString m_writeError;
};
