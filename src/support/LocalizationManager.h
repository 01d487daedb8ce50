#pragma once

#include "support/AppLanguage.h"
#include "support/LocalizedFormat.h"
#include "support/ResourceBundle.h"

#include <QObject>

class SettingsStore;

// The interface language of the running application and the language bundle views take their
// texts from. Main thread only; views observe languageChanged() and bundleChanged() to re-render.
class LocalizationManager : public QObject
{
    Q_OBJECT
public:
    // Created at first use from "app_language" of the standard settings (absent or unrecognised:
    // system).
    static LocalizationManager &shared();

    explicit LocalizationManager(SettingsStore &settings, QObject *parent = nullptr);

    AppLanguage language() const { return m_language; }
    ResourceBundle bundle() const { return m_bundle; }

    // Always stores the choice under "app_language"; switches language and bundle only when it
    // differs from the current language.
    void setLanguage(AppLanguage language);

    // The language folder of the resource bundle for that language (system: the desktop's
    // choice); the resource bundle itself when there is no such folder.
    static ResourceBundle resolveBundle(AppLanguage language);
    // The key's text in the bundle; else in the resource bundle's own texts; else the key.
    static QString resolve(const QString &key, const ResourceBundle &bundle);

    // The locale main-thread texts are formatted in: the language's code, else the desktop's
    // choice, else de.
    QLocale formattingLocale() const;

    // The key's text in this manager's bundle, formatted with the arguments when there are any.
    QString text(const QString &key, const QList<LocalizedArgument> &arguments = {}) const;

Q_SIGNALS:
    void languageChanged();
    void bundleChanged();

private:
    void assignLanguage(AppLanguage language);
    void assignBundle(const ResourceBundle &bundle);

    SettingsStore &m_settings;
    AppLanguage m_language;
    ResourceBundle m_bundle;
};
