/*
 * Finds and parses desktop entry files and answers lookups by id, by window class and for a menu.
 * The three lookups take m_mutex and call refreshIfChanged(), which compares the application
 * folders and their modification times with those of the last scan and rebuilds m_entries through
 * read() when they differ. Results are copies, so they stay valid when a later refresh clears the
 * index. Localized names are stored per locale and picked when name() is called.
 */
#include "platform/desktop/DesktopEntryIndex.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Undoes the escapes that desktop entry values may hold.
QString unescape(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar character = value.at(index);
        // A backslash at the very end has nothing to escape and stays as it is.
        if (character != QLatin1Char('\\') || index + 1 == value.size()) {
            result.append(character);
            continue;
        }
        const QChar next = value.at(++index);
        switch (next.unicode()) {
        case 's':
            result.append(QLatin1Char(' '));
            break;
        case 'n':
            result.append(QLatin1Char('\n'));
            break;
        case 't':
            result.append(QLatin1Char('\t'));
            break;
        case 'r':
            result.append(QLatin1Char('\r'));
            break;
        default:
            // Other escapes just lose their backslash: two backslashes become one, and \; becomes
            // a plain semicolon.
            result.append(next);
        }
    }
    return result;
}

// The locale suffixes of Name[...] to try, most specific first ("de_AT", "de").
QStringList localeKeys()
{
    const QString locale = QLocale().name();
    QStringList keys{locale};
    // For de_AT the keys are de_AT and de; a name without an underscore, such as C, is tried
    // alone.
    const qsizetype underscore = locale.indexOf(QLatin1Char('_'));
    if (underscore > 0)
        keys << locale.left(underscore);
    return keys;
}

} // namespace

DesktopEntryIndex &DesktopEntryIndex::shared()
{
    static DesktopEntryIndex index;
    return index;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::read(const QString &path,
                                                                const QString &id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inMainGroup = false;
    QHash<QString, QString> values;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // A later group, such as one for an action, turns this off again, so its own Name or
            // Type cannot mix with the main group's values.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // When a key is repeated, its first value stays.
        if (!values.contains(key))
            values.insert(key, unescape(line.mid(equals + 1).trimmed()));
    }
    if (values.value(QStringLiteral("Type")) != QLatin1String("Application")
        || values.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return std::nullopt;

    Entry entry;
    entry.id = id;
    entry.startupWmClass = values.value(QStringLiteral("StartupWMClass"));
    entry.plainName = values.value(QStringLiteral("Name"));
    entry.noDisplay = values.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        const QString &key = value.key();
        // Name[de] has 8 characters: starting at index 5 and taking 8 - 6 = 2 of them leaves de.
        if (key.startsWith(QLatin1String("Name[")) && key.endsWith(QLatin1Char(']')))
            entry.localizedNames.insert(key.mid(5, key.size() - 6), value.value());
    }
    return entry;
}

QString DesktopEntryIndex::Entry::name() const
{
    const QStringList keys = localeKeys();
    for (const QString &locale : keys) {
        const QString localized = localizedNames.value(locale);
        // An empty translation is passed over like a missing one.
        if (!localized.isEmpty())
            return localized;
    }
    return plainName;
}

void DesktopEntryIndex::refreshIfChanged()
{
    const QStringList folders =
            QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QList<QDateTime> times;
    for (const QString &folder : folders)
        times.append(QFileInfo(folder).lastModified());
    // On the first call m_folders is still empty, so a nonempty folder list differs and starts the
    // first scan.
    if (folders == m_folders && times == m_folderTimes)
        return;

    m_folders = folders;
    m_folderTimes = times;
    m_entries.clear();
    // The first folder holding an id wins (the user's own entries come first).
    for (const QString &folder : folders) {
        const QDir root(folder);
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The file kde/foo.desktop below the folder gets the id kde-foo.
            QString id = root.relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (m_entries.contains(id))
                continue;
            if (std::optional<Entry> entry = read(path, id))
                m_entries.insert(id, *entry);
        }
    }
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::entryForId(const QString &id)
{
    QMutexLocker locker(&m_mutex);
    refreshIfChanged();
    const auto found = m_entries.constFind(id);
    if (found == m_entries.cend())
        return std::nullopt;
    return found.value();
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::entryForWindowClass(
        const QString &instanceName, const QString &className)
{
    QMutexLocker locker(&m_mutex);
    refreshIfChanged();
    // The class is tried against the whole index before the instance name, so an entry matching
    // the class wins over one matching the instance. The comparison is case-sensitive. An empty
    // name is skipped, because entries without a StartupWMClass would match it.
    for (const QString &wanted : {className, instanceName}) {
        if (wanted.isEmpty())
            continue;
        // Two entries claiming one class: the smallest id, so the answer does not vary.
        const Entry *match = nullptr;
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.startupWmClass == wanted && (!match || entry.id < match->id))
                match = &entry;
        }
        if (match)
            return *match;
    }
    return std::nullopt;
}

QList<DesktopEntryIndex::Entry> DesktopEntryIndex::menuEntries()
{
    QList<Entry> shown;
    {
        // The lock ends with this block: shown holds copies, so sorting need not keep other
        // threads waiting.
        QMutexLocker locker(&m_mutex);
        refreshIfChanged();
        for (const Entry &entry : std::as_const(m_entries)) {
            if (!entry.noDisplay && !entry.name().isEmpty())
                shown.append(entry);
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(shown.begin(), shown.end(), [&collator](const Entry &left, const Entry &right) {
        const int order = collator.compare(left.name(), right.name());
        // Equal names are ordered by id, because the entries come from a hash in no fixed order
        // and std::sort may swap equals.
        return order != 0 ? order < 0 : left.id < right.id;
    });
    return shown;
}
