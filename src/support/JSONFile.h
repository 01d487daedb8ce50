#pragma once

#include "support/JSONFileError.h"
#include "support/JSONValue.h"
#include "support/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// The one writer of the JSON file stores, and the text forms their records share.
//
// Output is UTF-8; "/" and non-ASCII characters are written as they are, control characters
// escaped. Pretty output indents by two spaces and writes "key" : value, one member per line.
// The class keeps no state: write() runs on the caller's thread.
class JSONFile
{
public:
    enum class Formatting {
        Compact, // no spaces, no line breaks, keys in their order
        PrettySortedKeys, // indented, keys sorted
        Pretty, // indented, keys in their order
    };

    JSONFile() = delete;

    // Fails with Kind::Encoding for a non-finite number.
    static Result<QByteArray, JSONFileError> encode(const JSONValue &value, Formatting formatting);

    // Encodes (nothing on disk is touched when that fails), creates the file's folder with any
    // missing parents (0700), and replaces the file atomically: a reader sees the old or the new
    // bytes, never a part, and an interrupted write leaves the old file. The file gets mode 0600.
    static Status<JSONFileError> write(const JSONValue &value, const QString &path,
                                       Formatting formatting);

    // The whole file as parsed JSON (its top-level array or object). Kind::Missing when there is
    // no file, Kind::Read or Kind::Parse when there is one that cannot be used.
    static Result<QJsonValue, JSONFileError> read(const QString &path);

    // The 36-character hyphenated form in upper case.
    static QString uuidText(const QUuid &uuid);
    // Only the 36-character hyphenated form, in either case.
    static std::optional<QUuid> uuidFromText(const QString &text);

    // "yyyy-MM-ddTHH:mm:ssZ" in UTC; fractions of a second are dropped.
    static QString dateText(const QDateTime &date);
    // Only that form (a UTC date with Z and whole seconds); anything else is none.
    static std::optional<QDateTime> dateFromText(const QString &text);
};
