/*
 * Keeps a self-test's values in a JSON file of their own, in the folder of the default settings
 * file. The store is built from m_name, not from the moved-from parameter, so m_name must stay
 * declared before m_store.
 */
#include "app/selftest/SmokeSettingsSuite.h"

#include <QFile>
#include <QFileInfo>

SmokeSettingsSuite::SmokeSettingsSuite(QString name)
    : m_name(std::move(name)), m_store(std::make_unique<SettingsStore>(filePath(m_name)))
{ }

QString SmokeSettingsSuite::filePath(const QString &name)
{
    return QFileInfo(SettingsStore::defaultFilePath()).absolutePath() + QLatin1Char('/') + name
            + QStringLiteral(".json");
}

bool SmokeSettingsSuite::isUsable() const
{
    const QFileInfo folder(QFileInfo(m_store->filePath()).absolutePath());
    return folder.isDir() && folder.isWritable();
}

void SmokeSettingsSuite::remove()
{
    for (const QString &key : m_store->storedKeys())
        m_store->remove(key);
    QFile::remove(m_store->filePath());
}
