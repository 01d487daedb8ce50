#pragma once

#include "support/SettingsStore.h"

#include <QString>

#include <memory>

// A settings store of a self-test's own, apart from the user's settings: the file
// "<name>.json" beside the user's settings file. Removing it deletes every value and the file.
class SmokeSettingsSuite
{
public:
    explicit SmokeSettingsSuite(QString name);

    // The file of the suite called `name`.
    static QString filePath(const QString &name);

    QString name() const { return m_name; }
    // False when the suite's file cannot be written.
    bool isUsable() const;
    SettingsStore &store() { return *m_store; }

    void remove();

private:
    QString m_name;
    std::unique_ptr<SettingsStore> m_store;
};
