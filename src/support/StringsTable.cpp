/*
 * Reads tables of the form "key" = "value"; into a hash for lookup. load() reads the file and
 * hands its bytes to parse(), which runs a one-pass parser over the decoded text. The parser stops
 * at the first syntax error and its message ends up in the table's error(). Entries completed
 * before that point stay available, so a table can hold both texts and an error.
 */
#include "support/StringsTable.h"

#include <QFile>

namespace {

// Recursive-descent parser with one shared position, which the read methods advance past what they
// accept. One instance serves one run().
class Parser
{
public:
    explicit Parser(QString text) : m_text(std::move(text)) { }

    // Returns false with m_error set at the first syntax error.
    bool run(QHash<QString, QString> &entries)
    {
        while (true) {
            skipSpaceAndComments();
            // The end of the text is valid only here, between entries; anywhere inside an entry it
            // is an error.
            if (atEnd())
                return true;
            QString key;
            QString value;
            if (!readToken(key))
                return false;
            skipSpaceAndComments();
            if (!expect(u'='))
                return false;
            skipSpaceAndComments();
            if (!readToken(value))
                return false;
            skipSpaceAndComments();
            if (!expect(u';'))
                return false;
            // Reached only after the closing semicolon, so a half-read entry is never added. A
            // repeated key keeps its last value.
            entries.insert(key, value);
        }
    }

    QString error() const { return m_error; }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    QChar current() const { return m_text.at(m_position); }

    void skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (current().isSpace()) {
                ++m_position;
            } else if (m_text.mid(m_position, 2) == QLatin1String("//")) {
                while (!atEnd() && current() != u'\n')
                    ++m_position;
            } else if (m_text.mid(m_position, 2) == QLatin1String("/*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_position + 2);
                m_position = end < 0 ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    bool fail(const QString &what)
    {
        const qsizetype line = m_text.left(m_position).count(u'\n') + 1;
        m_error = what + QStringLiteral(" in line ") + QString::number(line);
        return false;
    }

    bool expect(QChar character)
    {
        if (atEnd() || current() != character)
            return fail(QStringLiteral("expected '") + character + QLatin1Char('\''));
        ++m_position;
        return true;
    }

    bool readToken(QString &token)
    {
        if (atEnd())
            return fail(QStringLiteral("unexpected end"));
        if (current() == u'"')
            return readQuoted(token);
        // Unquoted words may hold letters, digits, '_', '.' and '-', so in Title=x the key ends at
        // '='. If not even the first character fits, the token stays empty and that is the error.
        while (!atEnd()
               && (current().isLetterOrNumber() || current() == u'_' || current() == u'.'
                   || current() == u'-'))
            token.append(m_text.at(m_position++));
        return token.isEmpty() ? fail(QStringLiteral("expected a quoted text")) : true;
    }

    bool readQuoted(QString &token)
    {
        ++m_position; // opening quote
        while (!atEnd()) {
            const QChar character = m_text.at(m_position++);
            if (character == u'"')
                return true;
            if (character != u'\\') {
                token.append(character);
                continue;
            }
            // A backslash as the very last character leaves the loop and is reported as
            // unterminated text.
            if (atEnd())
                break;
            const QChar escaped = m_text.at(m_position++);
            switch (escaped.unicode()) {
            case 'n':
                token.append(u'\n');
                break;
            case 't':
                token.append(u'\t');
                break;
            case 'r':
                token.append(u'\r');
                break;
            case 'U':
            case 'u': {
                bool ok = false;
                // Takes four hex digits, so \U0041 gives "A". The length check is needed because
                // mid() returns a shorter piece near the end, which could still parse. Each escape
                // adds one UTF-16 unit; a character beyond U+FFFF takes two escapes.
                const uint code = m_text.mid(m_position, 4).toUInt(&ok, 16);
                if (!ok || m_position + 4 > m_text.size())
                    return fail(QStringLiteral("bad \\U escape"));
                token.append(QChar(char16_t(code)));
                m_position += 4;
                break;
            }
            default:
                token.append(escaped); // \" \' \\ and anything else stand for themselves
                break;
            }
        }
        return fail(QStringLiteral("unterminated text"));
    }

    QString m_text;
    qsizetype m_position = 0;
    QString m_error;
};

} // namespace

StringsTable StringsTable::parse(const QByteArray &text)
{
    QByteArray bytes = text;
    // Drops a UTF-8 byte order mark before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    StringsTable table;
    Parser parser(QString::fromUtf8(bytes));
    if (!parser.run(table.m_entries))
        table.m_error = parser.error();
    return table;
}

StringsTable StringsTable::load(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty table carrying the reason, so lookups simply
    // find nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        StringsTable table;
        table.m_error = file.errorString();
        return table;
    }
    return parse(file.readAll());
}

std::optional<QString> StringsTable::value(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    // No value means the key is absent; a key with an empty text gives "".
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}
