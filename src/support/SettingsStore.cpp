/*
 * Keeps settings in a JSON file through a custom QSettings format. The constructor prepares the
 * private folder and file, opens them, and starts afresh when the content cannot be parsed. Reads
 * go through value(), which tries the stored value and then the registered defaults; the typed
 * readers convert its result without taking the lock themselves. One non-recursive mutex guards
 * both QSettings and the defaults, so a method holding it must not call another that locks.
 * Writers sync to disk under the lock and emit changed() after releasing it.
 */
#include "support/SettingsStore.h"

#include "support/Logging.h"
#include "support/PrivateFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "Vexlo")

// Byte data has no JSON type of its own; it is kept as {"$data": "<base64>"}.
const QString dataTag = QStringLiteral("$data");

// Turns one JSON value into the QVariant that the typed readers expect, calling itself for the
// items of arrays and objects.
QVariant fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        const double number = json.toDouble();
        // JSON has a single number type, so a number without a fraction becomes a qint64: 3 and
        // 3.0 both give the integer 3, while 2.5 stays a double. The bound lies below 2^53, up to
        // which a double holds every integer exactly.
        const auto whole = qint64(number);
        if (double(whole) == number && qAbs(number) < 9.0e15)
            return QVariant::fromValue(whole);
        return number;
    }
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &item : json.toArray())
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        // Only an object whose sole key is the tag, with a string as its value, is read as bytes;
        // with a second key beside it, it stays an ordinary map.
        if (object.size() == 1 && object.contains(dataTag) && object.value(dataTag).isString())
            return QByteArray::fromBase64(object.value(dataTag).toString().toLatin1());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // A JSON null becomes an invalid QVariant, which value() treats as not stored, so the
    // registered default applies.
    return {};
}

// The counterpart of fromJson(). Some types change on the way through the file: an int comes back
// as a qint64 and a QStringList as a QVariantList, which is why the typed readers accept both
// forms.
QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return double(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        return QJsonObject{{dataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        // Other types are kept as their text form, so a QUrl comes back from the file as a plain
        // string.
        return value.toString();
    }
}

// Read callback for QSettings; returning false makes it report FormatError, which the constructor
// checks for.
bool readJsonFile(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    // A blank file counts as a store without settings, not as a broken one.
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with another root, such as [1, 2], is refused as well, because settings need
    // keys.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    // Only top-level names become setting keys; a nested object is the QVariantMap value of its
    // key.
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), fromJson(it.value()));
    return true;
}

bool writeJsonFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    // The static makes the registration happen once per process: each registerFormat() call would
    // use up another of the limited custom formats. Keys that differ only in case are separate
    // settings.
    static const QSettings::Format format = QSettings::registerFormat(
            QStringLiteral("json"), readJsonFile, writeJsonFile, Qt::CaseSensitive);
    return format;
}

} // namespace

SettingsStore::SettingsStore(const QString &filePath, QObject *parent) : QObject(parent)
{
    const QString path = filePath.isEmpty() ? defaultFilePath() : filePath;
    const QString folder = QFileInfo(path).absolutePath();
    PrivateFiles::ensureFolder(folder);
    PrivateFiles::restrictOnce(folder);
    // QSettings writes through QSaveFile, which keeps the mode of the file it replaces: a private
    // file in place keeps every later write private.
    PrivateFiles::ensurePrivateFile(path);
    m_settings = std::make_unique<QSettings>(path, jsonFormat());
    // QSettings reads the file while it is constructed, so a parse failure already shows here. The
    // object is destroyed before the rename so that it cannot write to the old path any more.
    if (m_settings->status() == QSettings::FormatError) {
        // Never write over settings that could not be read: keep the bytes for the user.
        m_settings.reset();
        // The UTC time, to the second, tells apart files set aside on different occasions.
        const QString aside = path + QStringLiteral(".unreadable-")
                + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
        QFile::rename(path, aside);
        Log::warning(lcSettings,
                     QStringLiteral("Settings file could not be read; kept as ") + aside);
        // The rename has moved the old file away, so a new private file has to be in place before
        // QSettings opens the path again and starts out empty.
        PrivateFiles::ensurePrivateFile(path);
        m_settings = std::make_unique<QSettings>(path, jsonFormat());
    }
}

SettingsStore::~SettingsStore() = default;

SettingsStore &SettingsStore::standard()
{
    // The language guarantees that a function-local static is built once, even when several
    // threads make the first call together.
    static SettingsStore store;
    return store;
}

QString SettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Vexlo/Vexlo.json");
}

QString SettingsStore::filePath() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->fileName();
}

void SettingsStore::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker locker(&m_mutex);
    // A key registered again takes the newer default; keys not named in this call keep theirs.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariantMap SettingsStore::registeredDefaults() const
{
    QMutexLocker locker(&m_mutex);
    return m_registered;
}

QVariant SettingsStore::value(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    const QVariant stored = m_settings->value(key);
    // Validity decides, not content: a stored false, 0 or "" still wins over the registered
    // default.
    if (stored.isValid())
        return stored;
    return m_registered.value(key);
}

QVariant SettingsStore::storedValue(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->value(key);
}

bool SettingsStore::hasStoredValue(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->contains(key);
}

bool SettingsStore::hasValue(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    // Both places are checked directly, because calling hasStoredValue() here would lock m_mutex a
    // second time and deadlock.
    return m_settings->contains(key) || m_registered.contains(key);
}

QStringList SettingsStore::storedKeys() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->allKeys();
}

QString SettingsStore::string(const QString &key, const QString &fallback) const
{
    // A stored "" is returned as it is; the fallback is for absent keys and for values such as
    // lists or bytes.
    return text(key).value_or(fallback);
}

std::optional<QString> SettingsStore::text(const QString &key) const
{
    const QVariant stored = value(key);
    // Simple values read as text: a boolean gives "true" or "false" and the number 5 gives "5".
    // Bytes, lists and maps give none.
    switch (stored.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return stored.toString();
    default:
        return std::nullopt;
    }
}

bool SettingsStore::boolean(const QString &key, bool fallback) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        // Compared as a double so that a fraction counts too: 0.5 is true, where a conversion to
        // an integer type could lose it.
        return stored.toDouble() != 0.0;
    case QMetaType::QString: {
        // Case and outer spaces do not matter, so " Yes " is true; a word outside the two sets,
        // such as "on", gives the fallback.
        const QString text = stored.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes")
            || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("no")
            || text == QLatin1String("0"))
            return false;
        return fallback;
    }
    default:
        return fallback;
    }
}

qint64 SettingsStore::integer(const QString &key, qint64 fallback) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? 1 : 0;
    case QMetaType::LongLong:
    case QMetaType::Int:
        return stored.toLongLong();
    case QMetaType::Double:
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(stored.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        // Parsing as a double lets "2.9" give 2 and "1e3" give 1000; text that is not a number
        // gives the fallback.
        const double number = stored.toString().trimmed().toDouble(&ok);
        return ok ? qint64(number) : fallback;
    }
    default:
        return fallback;
    }
}

double SettingsStore::number(const QString &key, double fallback) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return stored.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = stored.toString().trimmed().toDouble(&ok);
        return ok ? number : fallback;
    }
    default:
        return fallback;
    }
}

QByteArray SettingsStore::data(const QString &key, const QByteArray &fallback) const
{
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::QByteArray)
        return stored.toByteArray();
    // Text stored under the key is accepted too, as its UTF-8 bytes.
    if (stored.typeId() == QMetaType::QString)
        return stored.toString().toUtf8();
    return fallback;
}

QStringList SettingsStore::stringList(const QString &key, const QStringList &fallback) const
{
    const QVariant stored = value(key);
    // A list set as a QStringList can have this type; one loaded from JSON arrives as a
    // QVariantList and is converted below.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList();
    if (stored.typeId() != QMetaType::QVariantList)
        return fallback;
    QStringList result;
    for (const QVariant &item : stored.toList()) {
        // One item that is not text rejects the whole list: ["a", 1] gives the fallback, not
        // ["a"]. An empty list is a valid result.
        if (item.typeId() != QMetaType::QString)
            return fallback;
        result.append(item.toString());
    }
    return result;
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    {
        // The inner scope releases the lock before changed() is emitted. A directly connected slot
        // that reads the store would otherwise deadlock on the mutex its own thread holds.
        QMutexLocker locker(&m_mutex);
        m_settings->setValue(key, value);
        m_settings->sync();
    }
    Q_EMIT changed(key);
}

void SettingsStore::remove(const QString &key)
{
    {
        QMutexLocker locker(&m_mutex);
        // QSettings also removes keys below this one, such as "a/b" for "a". Afterwards value()
        // gives the registered default again.
        m_settings->remove(key);
        m_settings->sync();
    }
    Q_EMIT changed(key);
}
