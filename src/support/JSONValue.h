#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>

// A JSON value whose objects keep their members in the order they were inserted.
//
// QJsonObject always sorts its keys, but some of our files must list each record's keys in the
// record's own order; the stores build their files from this type and JSONFile writes it.
class JSONValue
{
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };

    JSONValue() = default; // null
    JSONValue(std::nullptr_t) { }
    JSONValue(bool value);
    JSONValue(int value);
    JSONValue(qint64 value);
    JSONValue(double value);
    JSONValue(const QString &value);
    JSONValue(const char *utf8); // without this, a string literal would become a bool

    static JSONValue array(const QList<JSONValue> &items = {});
    static JSONValue object();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }

    bool toBool() const { return m_bool; }
    qint64 toInteger() const { return m_integer; }
    double toDouble() const { return m_double; }
    const QString &toString() const { return m_string; }

    // Arrays.
    void append(const JSONValue &item);
    const QList<JSONValue> &items() const { return m_items; }

    // Objects: insert() appends a member, or replaces the value of an existing key in its place.
    void insert(const QString &key, const JSONValue &value);
    const QStringList &keys() const { return m_keys; }
    const QList<JSONValue> &values() const { return m_items; }
    JSONValue value(const QString &key) const; // null when absent

    qsizetype size() const { return m_items.size(); }

    friend bool operator==(const JSONValue &left, const JSONValue &right);

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    qint64 m_integer = 0;
    double m_double = 0.0;
    QString m_string;
    QStringList m_keys; // objects only, parallel to m_items
    QList<JSONValue> m_items; // array items, or object values
};
