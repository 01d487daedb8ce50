#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// Reads the members of one JSON object the way the stores decode their records: by name, in any
// order, other keys ignored, no defaults. A missing required key, a value of the wrong type, a
// UUID or date not in JSONFile's text form is a failure; the first failure is kept and every read
// after it gives an empty value, so a decoder reads all its fields and checks ok() once.
class JSONObjectReader
{
public:
    explicit JSONObjectReader(const QJsonValue &value);

    bool ok() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

    QString string(const QString &key);
    // A missing key or null gives none; any other type is a failure.
    std::optional<QString> optionalString(const QString &key);
    // A JSON number without a fraction that fits 64 bits.
    qint64 integer(const QString &key);
    // A missing key or null gives none; a value that is no such integer is a failure.
    std::optional<qint64> optionalInteger(const QString &key);
    QUuid uuid(const QString &key);
    QDateTime date(const QString &key);
    QJsonArray array(const QString &key);
    QJsonObject object(const QString &key);
    // A missing key or null gives none; any other type is a failure.
    std::optional<QJsonArray> optionalArray(const QString &key);
    std::optional<QJsonObject> optionalObject(const QString &key);

private:
    std::optional<QJsonValue> required(const QString &key);
    std::optional<QJsonValue> present(const QString &key) const;
    static std::optional<qint64> wholeNumber(const QJsonValue &value);
    void fail(const QString &key, const QString &why);

    QJsonObject m_object;
    QString m_failure;
};
