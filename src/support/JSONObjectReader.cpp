/*
 * Reads typed members out of one JSON object and holds on to the first failure. Getters for
 * mandatory members go through required() and optional ones through present(); both give none once
 * a failure is recorded, so later getters drop through to their empty results. uuid() and date()
 * take their text from string() and have JSONFile parse it. An empty result can also be a real
 * value, so callers must check ok() before using what they read.
 */
#include "support/JSONObjectReader.h"

#include "support/JSONFile.h"

JSONObjectReader::JSONObjectReader(const QJsonValue &value)
{
    if (value.isObject())
        m_object = value.toObject();
    else
        m_failure = QStringLiteral("not an object");
}

// A JSON null counts as present here, so it is reported by the caller's type check, for example as
// "not a string", and not as missing.
std::optional<QJsonValue> JSONObjectReader::required(const QString &key)
{
    if (!ok())
        return std::nullopt;
    const auto found = m_object.constFind(key);
    if (found == m_object.constEnd()) {
        fail(key, QStringLiteral("missing"));
        return std::nullopt;
    }
    return found.value();
}

void JSONObjectReader::fail(const QString &key, const QString &why)
{
    // Later failures are dropped. The composed text contains at least the quotes, so it is never
    // empty, which ok() relies on.
    if (ok())
        m_failure = QLatin1Char('"') + key + QStringLiteral("\": ") + why;
}

QString JSONObjectReader::string(const QString &key)
{
    const auto value = required(key);
    if (!value)
        return {};
    if (!value->isString()) {
        fail(key, QStringLiteral("not a string"));
        return {};
    }
    return value->toString();
}

std::optional<QString> JSONObjectReader::optionalString(const QString &key)
{
    // None covers an absent key, a null and an earlier failure alike; only ok() tells the last one
    // apart.
    const auto value = present(key);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(key, QStringLiteral("not a string"));
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QJsonValue> JSONObjectReader::present(const QString &key) const
{
    if (!ok())
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

std::optional<qint64> JSONObjectReader::wholeNumber(const QJsonValue &value)
{
    // toInteger() gives its fallback unless the number is whole and fits; two fallbacks tell
    // a stored fallback value apart from a failure.
    const qint64 first = value.toInteger(0);
    // A stored 0 gives 0 both times and is accepted; 1.5 gives 0 and then 1 and is refused; any
    // other whole number is settled by the first call. isDouble() holds for all JSON numbers, so
    // it refuses just the other types.
    if (!value.isDouble() || (first == 0 && value.toInteger(1) == 1))
        return std::nullopt;
    return first;
}

qint64 JSONObjectReader::integer(const QString &key)
{
    const auto value = required(key);
    if (!value)
        return 0;
    const auto number = wholeNumber(*value);
    if (!number) {
        fail(key, QStringLiteral("not an integer"));
        return 0;
    }
    return *number;
}

std::optional<qint64> JSONObjectReader::optionalInteger(const QString &key)
{
    const auto value = present(key);
    if (!value)
        return std::nullopt;
    const auto number = wholeNumber(*value);
    if (!number)
        fail(key, QStringLiteral("not an integer"));
    // After a failure this is none, the same result as for an absent key.
    return number;
}

std::optional<QJsonArray> JSONObjectReader::optionalArray(const QString &key)
{
    const auto value = present(key);
    if (!value)
        return std::nullopt;
    if (!value->isArray()) {
        fail(key, QStringLiteral("not an array"));
        return std::nullopt;
    }
    return value->toArray();
}

std::optional<QJsonObject> JSONObjectReader::optionalObject(const QString &key)
{
    const auto value = present(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        fail(key, QStringLiteral("not an object"));
        return std::nullopt;
    }
    return value->toObject();
}

QUuid JSONObjectReader::uuid(const QString &key)
{
    const QString text = string(key);
    // Asks ok() and not whether the text is empty: an empty string in the file is no failure for
    // string(), and uuidFromText() then refuses it with a fitting message.
    if (!ok())
        return {};
    const auto uuid = JSONFile::uuidFromText(text);
    if (!uuid) {
        fail(key, QStringLiteral("not a UUID"));
        return {};
    }
    return *uuid;
}

QDateTime JSONObjectReader::date(const QString &key)
{
    const QString text = string(key);
    if (!ok())
        return {};
    const auto date = JSONFile::dateFromText(text);
    if (!date) {
        fail(key, QStringLiteral("not a UTC date with whole seconds"));
        return {};
    }
    return *date;
}

QJsonArray JSONObjectReader::array(const QString &key)
{
    const auto value = required(key);
    if (!value)
        return {};
    if (!value->isArray()) {
        fail(key, QStringLiteral("not an array"));
        return {};
    }
    return value->toArray();
}

QJsonObject JSONObjectReader::object(const QString &key)
{
    const auto value = required(key);
    if (!value)
        return {};
    if (!value->isObject()) {
        fail(key, QStringLiteral("not an object"));
        return {};
    }
    return value->toObject();
}
