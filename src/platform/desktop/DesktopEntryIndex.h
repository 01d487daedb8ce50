#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

// The installed desktop entries (the applications folders of the XDG data directories), for
// naming the application behind a window. Read on first use and again when a folder changed.
// Safe to use from any thread.
class DesktopEntryIndex
{
public:
    struct Entry
    {
        QString id; // the file's path below its applications folder, "/" as "-", without ".desktop"
        QString startupWmClass;
        QString plainName; // Name
        QHash<QString, QString> localizedNames; // Name[de], Name[de_AT], …
        bool noDisplay = false; // NoDisplay=true: kept out of menus

        // The name in the current locale (QLocale()), else the plain one.
        QString name() const;
    };

    static DesktopEntryIndex &shared();

    std::optional<Entry> entryForId(const QString &id);
    // The entry whose StartupWMClass names the window's class, else its instance.
    std::optional<Entry> entryForWindowClass(const QString &instanceName, const QString &className);
    // The entries a menu of applications shows (not NoDisplay, with a name), by name in the
    // current locale.
    QList<Entry> menuEntries();

    // One entry file, or none when it is not an application entry or is hidden.
    static std::optional<Entry> read(const QString &path, const QString &id);

private:
    void refreshIfChanged();

    QMutex m_mutex;
    QStringList m_folders;
    QList<QDateTime> m_folderTimes;
    QHash<QString, Entry> m_entries;
};
