/*
 * Turns one snippet into a JSON object and back; reading checks all fields together and returns
 * either a full snippet or the failure text.
 */
#include "storage/Snippet.h"

#include "support/JSONFile.h"
#include "support/JSONObjectReader.h"

JSONValue Snippet::toJSON() const
{
    JSONValue object = JSONValue::object();
    object.insert(QStringLiteral("id"), JSONFile::uuidText(id));
    object.insert(QStringLiteral("trigger"), trigger);
    object.insert(QStringLiteral("expansion"), expansion);
    return object;
}

Result<Snippet, QString> Snippet::fromJSON(const QJsonValue &value)
{
    JSONObjectReader reader(value);
    Snippet snippet;
    snippet.id = reader.uuid(QStringLiteral("id"));
    // Neither trimmed nor lowercased: SnippetStore normalises a trigger only when it compares.
    snippet.trigger = reader.string(QStringLiteral("trigger"));
    snippet.expansion = reader.string(QStringLiteral("expansion"));
    if (!reader.ok())
        return Result<Snippet, QString>::failure(reader.failure());
    return snippet;
}
