#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

// A fresh HOME with its XDG folders for the lifetime of the object; the previous environment is
// restored afterwards. Every test process already starts in a fresh HOME (run-isolated); this is
// for tests that need several clean starts within one process.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    bool isValid() const;
    QString path() const; // HOME
    QString configHome() const; // XDG_CONFIG_HOME
    QString dataHome() const; // XDG_DATA_HOME
    QString cacheHome() const; // XDG_CACHE_HOME
    QString stateHome() const; // XDG_STATE_HOME
    // The application's data folder inside this home (~/.local/share/Vexlo equivalent).
    QString vexloDataFolder() const;

private:
    void setVariable(const char *name, const QString &value);

    QTemporaryDir m_directory;
    QHash<QByteArray, QByteArray> m_previous;
    QHash<QByteArray, bool> m_wasSet;
};
