/*
 * Converts pads and their earlier versions between the in-memory structs and JSON objects. Ids and
 * dates are written as text through JSONFile; on the way back one JSONObjectReader per object
 * reads the fields and is asked once afterwards whether they all succeeded. A pad is decoded in
 * two steps, its own fields first and then the nested array of versions. A failure comes back as
 * text in the Result, so neither fromJSON hands out a partly filled struct.
 */
#include "storage/ScratchpadPad.h"

#include "support/JSONFile.h"
#include "support/JSONObjectReader.h"
#include "support/JSONRecords.h"

JSONValue ScratchpadVersion::toJSON() const
{
    JSONValue object = JSONValue::object();
    object.insert(QStringLiteral("id"), JSONFile::uuidText(id));
    object.insert(QStringLiteral("savedAt"), JSONFile::dateText(savedAt));
    object.insert(QStringLiteral("content"), content);
    return object;
}

Result<ScratchpadVersion, QString> ScratchpadVersion::fromJSON(const QJsonValue &value)
{
    JSONObjectReader reader(value);
    ScratchpadVersion version;
    version.id = reader.uuid(QStringLiteral("id"));
    version.savedAt = reader.date(QStringLiteral("savedAt"));
    version.content = reader.string(QStringLiteral("content"));
    if (!reader.ok())
        return Result<ScratchpadVersion, QString>::failure(reader.failure());
    return version;
}

JSONValue ScratchpadPad::toJSON() const
{
    // The array keeps the order of the list, so the newest version comes first in the file too.
    JSONValue versionArray = JSONValue::array();
    for (const ScratchpadVersion &version : versions)
        versionArray.append(version.toJSON());

    JSONValue object = JSONValue::object();
    object.insert(QStringLiteral("id"), JSONFile::uuidText(id));
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("content"), content);
    object.insert(QStringLiteral("createdAt"), JSONFile::dateText(createdAt));
    object.insert(QStringLiteral("updatedAt"), JSONFile::dateText(updatedAt));
    object.insert(QStringLiteral("versions"), versionArray);
    return object;
}

Result<ScratchpadPad, QString> ScratchpadPad::fromJSON(const QJsonValue &value)
{
    using Failure = Result<ScratchpadPad, QString>;
    JSONObjectReader reader(value);
    ScratchpadPad pad;
    pad.id = reader.uuid(QStringLiteral("id"));
    pad.title = reader.string(QStringLiteral("title"));
    pad.content = reader.string(QStringLiteral("content"));
    pad.createdAt = reader.date(QStringLiteral("createdAt"));
    pad.updatedAt = reader.date(QStringLiteral("updatedAt"));
    // Only the array itself is fetched here; its elements are decoded after the pad's own fields
    // have passed the check.
    const QJsonArray versionArray = reader.array(QStringLiteral("versions"));
    if (!reader.ok())
        return Failure::failure(reader.failure());
    const auto versions = JSONRecords::decodeArray<ScratchpadVersion>(versionArray);
    // The prefix names the key, which tells an error inside a version from one in the pad's own
    // fields.
    if (!versions)
        return Failure::failure(QStringLiteral("\"versions\": ") + versions.error());
    pad.versions = versions.value();
    return pad;
}
