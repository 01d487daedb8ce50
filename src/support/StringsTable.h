#pragma once

#include <QHash>
#include <QString>

#include <optional>

// One strings table: the "key" = "value"; pairs of a Localizable.strings file.
//
// The format is the old-style property-list form: UTF-8 text, /* */ and // comments, quoted keys
// and values (bare words are accepted too), the escapes \n \t \r \" \' \\ and \Uxxxx.
class StringsTable
{
public:
    StringsTable() = default;

    // Parses the whole text. On a syntax error the pairs before it are kept and error() says where.
    static StringsTable parse(const QByteArray &text);
    // An absent or unreadable file gives an empty table with an error.
    static StringsTable load(const QString &path);

    bool contains(const QString &key) const { return m_entries.contains(key); }
    std::optional<QString> value(const QString &key) const;
    qsizetype size() const { return m_entries.size(); }
    QList<QString> keys() const { return m_entries.keys(); }
    QString error() const { return m_error; }

private:
    QHash<QString, QString> m_entries;
    QString m_error;
};
