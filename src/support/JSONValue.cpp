/*
 * Builds, looks up and compares JSON values. The type tag says which field counts, while the
 * others keep their defaults. Objects store their values in the same list as array items, with the
 * keys in a parallel list, so both lists must always grow together.
 */
#include "support/JSONValue.h"

JSONValue::JSONValue(bool value) : m_type(Type::Bool), m_bool(value) { }

JSONValue::JSONValue(int value) : m_type(Type::Integer), m_integer(value) { }

JSONValue::JSONValue(qint64 value) : m_type(Type::Integer), m_integer(value) { }

JSONValue::JSONValue(double value) : m_type(Type::Double), m_double(value) { }

JSONValue::JSONValue(const QString &value) : m_type(Type::String), m_string(value) { }

JSONValue::JSONValue(const char *utf8) : m_type(Type::String), m_string(QString::fromUtf8(utf8)) { }

JSONValue JSONValue::array(const QList<JSONValue> &items)
{
    JSONValue result;
    result.m_type = Type::Array;
    result.m_items = items;
    return result;
}

JSONValue JSONValue::object()
{
    JSONValue result;
    result.m_type = Type::Object;
    return result;
}

void JSONValue::append(const JSONValue &item)
{
    // The value must come from array(); a null value does not turn into an array by itself.
    Q_ASSERT(m_type == Type::Array);
    m_items.append(item);
}

void JSONValue::insert(const QString &key, const JSONValue &value)
{
    Q_ASSERT(m_type == Type::Object);
    const qsizetype index = m_keys.indexOf(key);
    if (index >= 0) {
        // Inserting "a", "b" and "a" again keeps the order "a", "b" and leaves no duplicate key.
        m_items[index] = value;
        return;
    }
    m_keys.append(key);
    m_items.append(value);
}

JSONValue JSONValue::value(const QString &key) const
{
    const qsizetype index = m_keys.indexOf(key);
    // A stored null looks the same as an absent key; keys() tells them apart.
    return index >= 0 ? m_items.at(index) : JSONValue();
}

bool operator==(const JSONValue &left, const JSONValue &right)
{
    // Integer 1 and Double 1.0 are therefore unequal.
    if (left.m_type != right.m_type)
        return false;
    switch (left.m_type) {
    case JSONValue::Type::Null:
        return true;
    case JSONValue::Type::Bool:
        return left.m_bool == right.m_bool;
    case JSONValue::Type::Integer:
        return left.m_integer == right.m_integer;
    case JSONValue::Type::Double:
        return left.m_double == right.m_double;
    case JSONValue::Type::String:
        return left.m_string == right.m_string;
    case JSONValue::Type::Array:
        return left.m_items == right.m_items;
    case JSONValue::Type::Object:
        // Order counts: the same members inserted in another order make a different object.
        return left.m_keys == right.m_keys && left.m_items == right.m_items;
    }
    return false;
}
