/*
 * Points HOME and the XDG variables at folders in a temporary directory and puts the old values
 * back on destruction. The constructor makes the folders first, then sets each variable through
 * setVariable(), which saves the earlier value that the destructor needs. The environment belongs
 * to the whole process, so nested objects must end in reverse order.
 */
#include "TempHome.h"

#include <QDir>

TempHome::TempHome()
{
    const QString root = m_directory.path();
    for (const char *folder : {"home", "config", "data", "cache", "state"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    setVariable("HOME", root + QStringLiteral("/home"));
    setVariable("XDG_CONFIG_HOME", configHome());
    setVariable("XDG_DATA_HOME", dataHome());
    setVariable("XDG_CACHE_HOME", cacheHome());
    setVariable("XDG_STATE_HOME", stateHome());
}

TempHome::~TempHome()
{
    for (auto it = m_wasSet.cbegin(); it != m_wasSet.cend(); ++it) {
        // A variable that was unset is removed again, not left as an empty string, which programs
        // may treat differently.
        if (it.value())
            qputenv(it.key().constData(), m_previous.value(it.key()));
        else
            qunsetenv(it.key().constData());
    }
}

bool TempHome::isValid() const
{
    return m_directory.isValid();
}

QString TempHome::path() const
{
    return m_directory.path() + QStringLiteral("/home");
}

QString TempHome::configHome() const
{
    return m_directory.path() + QStringLiteral("/config");
}

QString TempHome::dataHome() const
{
    return m_directory.path() + QStringLiteral("/data");
}

QString TempHome::cacheHome() const
{
    return m_directory.path() + QStringLiteral("/cache");
}

QString TempHome::stateHome() const
{
    return m_directory.path() + QStringLiteral("/state");
}

QString TempHome::vexloDataFolder() const
{
    return dataHome() + QStringLiteral("/Vexlo");
}

void TempHome::setVariable(const char *name, const QString &value)
{
    // Only the first call for a name saves its value; a second would otherwise save the temporary
    // one.
    if (!m_wasSet.contains(name)) {
        m_wasSet.insert(name, qEnvironmentVariableIsSet(name));
        m_previous.insert(name, qgetenv(name));
    }
    qputenv(name, value.toLocal8Bit());
}
