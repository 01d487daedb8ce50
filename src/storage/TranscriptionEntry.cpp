/*
 * Converts one history entry to and from its JSON object. Reading pulls the keys that writing
 * inserts through one JSONObjectReader and checks it once at the end, so the two key lists must
 * change together.
 */
#include "storage/TranscriptionEntry.h"

#include "support/JSONFile.h"
#include "support/JSONObjectReader.h"

JSONValue TranscriptionEntry::toJSON() const
{
    JSONValue object = JSONValue::object();
    object.insert(QStringLiteral("id"), JSONFile::uuidText(id));
    object.insert(QStringLiteral("text"), text);
    // An absent text leaves its key out, while one that is present but empty is still written.
    if (rawText)
        object.insert(QStringLiteral("rawText"), *rawText);
    object.insert(QStringLiteral("timestamp"), JSONFile::dateText(timestamp));
    if (appName)
        object.insert(QStringLiteral("appName"), *appName);
    object.insert(QStringLiteral("language"), language);
    object.insert(QStringLiteral("wordCount"), wordCount);
    object.insert(QStringLiteral("durationMs"), durationMs);
    return object;
}

Result<TranscriptionEntry, QString> TranscriptionEntry::fromJSON(const QJsonValue &value)
{
    JSONObjectReader reader(value);
    TranscriptionEntry entry;
    entry.id = reader.uuid(QStringLiteral("id"));
    entry.text = reader.string(QStringLiteral("text"));
    entry.rawText = reader.optionalString(QStringLiteral("rawText"));
    entry.timestamp = reader.date(QStringLiteral("timestamp"));
    entry.appName = reader.optionalString(QStringLiteral("appName"));
    entry.language = reader.string(QStringLiteral("language"));
    entry.wordCount = reader.integer(QStringLiteral("wordCount"));
    entry.durationMs = reader.integer(QStringLiteral("durationMs"));
    // The fields above are filled before anything is checked, so this test has to precede the
    // return; one bad key fails the whole value.
    if (!reader.ok())
        return Result<TranscriptionEntry, QString>::failure(reader.failure());
    return entry;
}
