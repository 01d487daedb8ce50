/*
 * Turns JSONValue trees into UTF-8 bytes, replaces files on disk with them, and parses files back
 * into Qt's own JSON types. write() calls encode() before it touches the disk, and encode() runs
 * one Emitter recursively over the tree, which ends in either the complete bytes or an error.
 * Reading does not go back through JSONValue, so the member order of a file is not kept in what
 * read() returns. The UUID and date helpers are independent of the file functions and pair a
 * formatter with a strict parser.
 */
#include "support/JSONFile.h"

#include "support/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Appends a value tree to one growing buffer. When emit() returns false the buffer holds a cut-off
// text, so bytes() may be used only after it has returned true.
class Emitter
{
public:
    explicit Emitter(JSONFile::Formatting formatting)
        : m_pretty(formatting != JSONFile::Formatting::Compact),
          m_sortKeys(formatting == JSONFile::Formatting::PrettySortedKeys)
    { }

    // depth is the number of containers around the value; it affects nothing but the indentation.
    // Arrays and objects call back into emit() with depth + 1.
    bool emit(const JSONValue &value, int depth)
    {
        switch (value.type()) {
        case JSONValue::Type::Null:
            m_out += "null";
            return true;
        case JSONValue::Type::Bool:
            m_out += value.toBool() ? "true" : "false";
            return true;
        case JSONValue::Type::Integer:
            m_out += QByteArray::number(value.toInteger());
            return true;
        case JSONValue::Type::Double:
            // JSON has no spelling for NaN or infinity. The false passes up through every
            // enclosing emitArray() and emitObject(), so one such number stops the whole encoding.
            if (!std::isfinite(value.toDouble()))
                return false;
            // The shortest form that reads back as the same double: 0.1 becomes "0.1", and 2.0
            // becomes "2", which in the file looks the same as an Integer.
            m_out += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            return true;
        case JSONValue::Type::String:
            emitString(value.toString());
            return true;
        case JSONValue::Type::Array:
            return emitArray(value, depth);
        case JSONValue::Type::Object:
            return emitObject(value, depth);
        }
        return false;
    }

    QByteArray bytes() const { return m_out; }

private:
    bool emitArray(const JSONValue &value, int depth)
    {
        m_out += '[';
        const QList<JSONValue> &items = value.items();
        for (qsizetype index = 0; index < items.size(); ++index) {
            if (index > 0)
                m_out += ',';
            // Each item starts its own line in pretty form: [1,2] at depth 0 puts both numbers on
            // lines indented by two spaces and the closing bracket in column 0.
            newLine(depth + 1);
            if (!emit(items.at(index), depth + 1))
                return false;
        }
        // An empty array stays "[]" in pretty form as well, because neither the loop nor this step
        // breaks the line.
        if (!items.isEmpty())
            newLine(depth);
        m_out += ']';
        return true;
    }

    bool emitObject(const JSONValue &value, int depth)
    {
        const QStringList &keys = value.keys();
        // Positions are sorted instead of the keys, since keys() and values() are parallel lists
        // and must stay paired. Keys "b", "a" give the order 1, 0, so "a" is written first, with
        // the value at index 1.
        QList<qsizetype> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        if (m_sortKeys)
            std::stable_sort(order.begin(), order.end(), [&keys](qsizetype left, qsizetype right) {
                // Compares UTF-16 code units without regard to locale, so "Z" sorts before "a" and
                // the file order is the same on every desktop.
                return keys.at(left) < keys.at(right);
            });
        m_out += '{';
        for (qsizetype position = 0; position < order.size(); ++position) {
            if (position > 0)
                m_out += ',';
            newLine(depth + 1);
            emitString(keys.at(order.at(position)));
            m_out += m_pretty ? " : " : ":";
            if (!emit(value.values().at(order.at(position)), depth + 1))
                return false;
        }
        if (!keys.isEmpty())
            newLine(depth);
        m_out += '}';
        return true;
    }

    void newLine(int depth)
    {
        if (!m_pretty)
            return;
        m_out += '\n';
        m_out += QByteArray(depth * 2, ' ');
    }

    void emitString(const QString &text)
    {
        m_out += '"';
        qsizetype runStart = 0; // characters written as they are, in runs, so pairs stay whole
        const auto flushRun = [&](qsizetype end) {
            // Converting a whole run at once matters for characters outside the basic plane: their
            // two surrogates form valid UTF-8 only when converted together.
            if (end > runStart)
                m_out += QStringView(text).mid(runStart, end - runStart).toUtf8();
        };
        for (qsizetype index = 0; index < text.size(); ++index) {
            const char16_t code = text.at(index).unicode();
            QByteArray escape;
            switch (code) {
            case u'"':
                escape = "\\\"";
                break;
            case u'\\':
                escape = "\\\\";
                break;
            case u'\b':
                escape = "\\b";
                break;
            case u'\f':
                escape = "\\f";
                break;
            case u'\n':
                escape = "\\n";
                break;
            case u'\r':
                escape = "\\r";
                break;
            case u'\t':
                escape = "\\t";
                break;
            default:
                // The character joins the pending run; continue skips the flush below, which is
                // meant for escaped characters only.
                if (code >= 0x20)
                    continue;
                escape = "\\u00" + QByteArray::number(code, 16).rightJustified(2, '0');
            }
            flushRun(index);
            m_out += escape;
            // The next run begins after the escaped character. For a"b the run "a" is flushed at
            // index 1, the escape follows, runStart becomes 2, and the flush after the loop writes
            // "b".
            runStart = index + 1;
        }
        flushRun(text.size());
        m_out += '"';
    }

    bool m_pretty;
    bool m_sortKeys;
    QByteArray m_out;
};

} // namespace

Result<QByteArray, JSONFileError> JSONFile::encode(const JSONValue &value, Formatting formatting)
{
    Emitter emitter(formatting);
    if (!emitter.emit(value, 0))
        return Result<QByteArray, JSONFileError>::failure(JSONFileError(
                JSONFileError::Kind::Encoding, QString(), QStringLiteral("a number is not finite")));
    return emitter.bytes();
}

Status<JSONFileError> JSONFile::write(const JSONValue &value, const QString &path,
                                      Formatting formatting)
{
    const auto encoded = encode(value, formatting);
    // encode() knows no path and leaves it empty in its error, so the error is rebuilt here with
    // the path and the same detail.
    if (!encoded)
        return Status<JSONFileError>::failure(
                JSONFileError(JSONFileError::Kind::Encoding, path, encoded.error().detail()));

    const QString folder = QFileInfo(path).absolutePath();
    if (PrivateFiles::createFolders(folder) != 0)
        return Status<JSONFileError>::failure(
                JSONFileError(JSONFileError::Kind::Folder, path, folder));

    // QSaveFile collects the bytes in a temporary file and puts it at path only in commit(); each
    // return before that leaves the existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status<JSONFileError>::failure(
                JSONFileError(JSONFileError::Kind::Write, path, file.errorString()));
    // The stores hold dictations: the file is the user's alone, whatever the umask says.
    file.setPermissions(PrivateFiles::filePermissions);
    const QByteArray &bytes = encoded.value();
    // Qt 6.4's commit() does not notice a failed final flush (a full disk), and would put a
    // truncated file in place; flushing first catches it, and the unflushed file is discarded.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return Status<JSONFileError>::failure(
                JSONFileError(JSONFileError::Kind::Write, path, file.errorString()));
    return {};
}

Result<QJsonValue, JSONFileError> JSONFile::read(const QString &path)
{
    using Failure = Result<QJsonValue, JSONFileError>;
    QFile file(path);
    // Tested apart from open() so that callers can tell a file that does not exist yet from one
    // that cannot be read.
    if (!file.exists())
        return Failure::failure(JSONFileError(JSONFileError::Kind::Missing, path, QString()));
    if (!file.open(QIODevice::ReadOnly))
        return Failure::failure(JSONFileError(JSONFileError::Kind::Read, path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() may return the bytes it got before an error, so only error() shows whether the
    // content is complete.
    if (file.error() != QFileDevice::NoError)
        return Failure::failure(JSONFileError(JSONFileError::Kind::Read, path, file.errorString()));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failure::failure(JSONFileError(JSONFileError::Kind::Parse, path,
                                              parseError.errorString()
                                                      + QStringLiteral(" at offset ")
                                                      + QString::number(parseError.offset)));
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

QString JSONFile::uuidText(const QUuid &uuid)
{
    // QUuid writes its hex digits in lower case, hence the conversion.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> JSONFile::uuidFromText(const QString &text)
{
    // QUuid::fromString() also takes other forms, such as one with braces, so the pattern decides
    // what is accepted before it is called.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
            "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QString JSONFile::dateText(const QDateTime &date)
{
    // Going through whole epoch seconds converts to UTC and drops the fraction in one step:
    // 12:00:00.900 at offset +02:00 becomes 10:00:00Z.
    const QDateTime whole =
            QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), QTimeZone::utc());
    return whole.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> JSONFile::dateFromText(const QString &text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
            QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z")));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern guarantees groups of two or four ASCII digits, so toInt() can neither fail nor
    // overflow.
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The pattern checks digits, not ranges: month 13, 30 February or hour 24 get past it and are
    // refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}
