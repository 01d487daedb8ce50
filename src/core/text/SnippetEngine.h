#pragma once

#include "storage/Snippet.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Expands snippet triggers in a finished dictation. A dictation that is a trigger as a whole
// becomes the expansion; otherwise the first word-bounded occurrence of each trigger, longest
// trigger first, is replaced by its expansion. Main thread only. A QObject so that views can
// hand an edited list to the one engine every dictation uses.
class SnippetEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void update(const SnippetList &snippets);
    QString expand(const QString &text) const;

    // Lower case, then trimmed of white space and . , ! ? ; : … " ' at both ends.
    static QString normalize(const QString &text);

private:
    QHash<QString, QString> m_snippets; // normalised trigger -> expansion
    QList<QPair<QString, QString>> m_orderedTriggers; // longest trigger first
};
