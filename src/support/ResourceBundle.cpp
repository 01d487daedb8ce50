/*
 * Finds resource files and translated texts inside one folder. A text lookup lists the language
 * folders, lets PreferredLanguages pick one, and asks that folder's table first, then the bundle's
 * own table, then settles for the caller's default. Parsed tables sit in a single cache keyed by
 * table path, which bundles share under one mutex, so two bundles on the same path parse it once.
 */
#include "support/ResourceBundle.h"

#include "support/Logging.h"
#include "support/PreferredLanguages.h"
#include "support/StringsTable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

Q_LOGGING_CATEGORY(lcResources, "Vexlo")

const QString tableName = QStringLiteral("Localizable.strings");
const QString languageFolderSuffix = QStringLiteral(".lproj");

// The resource files do not change while the application runs.
std::optional<QString> lookUp(const QString &tablePath, const QString &key)
{
    static QMutex mutex;
    static QHash<QString, StringsTable> tables;
    QMutexLocker locker(&mutex);
    auto it = tables.constFind(tablePath);
    if (it == tables.constEnd()) {
        // A missing file is cached as an empty table too, so later lookups skip the disk, and a
        // table that fails to load is logged once instead of at each lookup.
        StringsTable table;
        if (QFileInfo::exists(tablePath)) {
            table = StringsTable::load(tablePath);
            if (!table.error().isEmpty())
                Log::warning(lcResources,
                             QStringLiteral("Strings table ") + tablePath + QStringLiteral(": ")
                                     + table.error());
        }
        it = tables.insert(tablePath, table);
    }
    // The text is taken out while the lock is still held, since an insert from another thread
    // could invalidate the iterator.
    return it->value(key);
}

} // namespace

std::optional<ResourceBundle> ResourceBundle::open(const QString &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    const QFileInfo info(folder);
    if (!info.isDir())
        return std::nullopt;
    // An absolute path keeps later lookups independent of the working directory.
    return ResourceBundle(info.absoluteFilePath());
}

std::optional<QString> ResourceBundle::pathForResource(const QString &name,
                                                       const QString &type) const
{
    if (name.isEmpty())
        return std::nullopt;
    const QString path = m_path + QLatin1Char('/') + name
            + (type.isEmpty() ? QString() : QLatin1Char('.') + type);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

QStringList ResourceBundle::localizations() const
{
    QStringList codes;
    const QStringList folders = QDir(m_path).entryList({QLatin1Char('*') + languageFolderSuffix},
                                                       QDir::Dirs, QDir::Name);
    // "de.lproj" gives "de".
    for (const QString &folder : folders)
        codes.append(folder.chopped(languageFolderSuffix.size()));
    return codes;
}

QString ResourceBundle::localizedString(const QString &key, const QString &defaultValue) const
{
    const std::optional<QString> preferred =
            PreferredLanguages::choose(localizations(), PreferredLanguages::system());
    if (preferred) {
        if (auto text = lookUp(m_path + QLatin1Char('/') + *preferred + languageFolderSuffix
                                       + QLatin1Char('/') + tableName,
                               key))
            return *text;
    }
    if (auto text = lookUp(m_path + QLatin1Char('/') + tableName, key))
        return *text;
    return defaultValue;
}
