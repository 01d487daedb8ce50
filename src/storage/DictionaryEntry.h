#pragma once

#include "support/JSONValue.h"
#include "support/Result.h"

#include <QJsonValue>
#include <QString>
#include <QUuid>

// One user correction: what the recogniser writes and what it is replaced with. One element of
// "dictionary.json"; its object has "id", "wrongWord" and "correctWord", all required.
struct DictionaryEntry
{
    QUuid id;
    QString wrongWord;
    QString correctWord;

    // Keys in that order; the dictionary file sorts them when it writes.
    JSONValue toJSON() const;
    static Result<DictionaryEntry, QString> fromJSON(const QJsonValue &value);
};
