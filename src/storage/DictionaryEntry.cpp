/*
 * Converts one correction between its struct and a JSON object; toJSON() writes the same three
 * keys that fromJSON() reads back.
 */
#include "storage/DictionaryEntry.h"

#include "support/JSONFile.h"
#include "support/JSONObjectReader.h"

JSONValue DictionaryEntry::toJSON() const
{
    JSONValue object = JSONValue::object();
    object.insert(QStringLiteral("id"), JSONFile::uuidText(id));
    object.insert(QStringLiteral("wrongWord"), wrongWord);
    object.insert(QStringLiteral("correctWord"), correctWord);
    return object;
}

Result<DictionaryEntry, QString> DictionaryEntry::fromJSON(const QJsonValue &value)
{
    JSONObjectReader reader(value);
    DictionaryEntry entry;
    entry.id = reader.uuid(QStringLiteral("id"));
    entry.wrongWord = reader.string(QStringLiteral("wrongWord"));
    entry.correctWord = reader.string(QStringLiteral("correctWord"));
    // Asked once after all three reads, so a partly filled entry ends here as a failure and is not
    // returned.
    if (!reader.ok())
        return Result<DictionaryEntry, QString>::failure(reader.failure());
    return entry;
}
