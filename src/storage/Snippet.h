#pragma once

#include "support/JSONValue.h"
#include "support/Result.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

// A user-defined abbreviation: the snippet engine replaces `trigger` in a dictation by
// `expansion`. Both are kept exactly as entered. One element of "snippets.json", whose object has
// the keys "id", "trigger" and "expansion", all required.
struct Snippet
{
    QUuid id;
    QString trigger;
    QString expansion;

    JSONValue toJSON() const;
    static Result<Snippet, QString> fromJSON(const QJsonValue &value);

    friend bool operator==(const Snippet &, const Snippet &) = default;
};

using SnippetList = QList<Snippet>;
