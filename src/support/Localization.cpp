/*
 * Looks up texts either from the stored language, read on each call, or through the shared
 * manager.
 */
#include "support/Localization.h"

#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"

namespace Localization {

QString lookUpAnyThread(const QString &key, const QList<LocalizedArgument> &arguments)
{
    // Read once, so that the text and its number format follow the same choice even if the setting
    // changes in between.
    const AppLanguage language = currentResolvedAppLanguage(SettingsStore::standard());
    const QString text =
            LocalizationManager::resolve(key, LocalizationManager::resolveBundle(language));
    if (arguments.isEmpty())
        return text;
    return formatLocalized(text, arguments,
                           QLocale(localeCode(language).value_or(QStringLiteral("de"))));
}

QString lookUpMainThread(const QString &key, const QList<LocalizedArgument> &arguments)
{
    return LocalizationManager::shared().text(key, arguments);
}

} // namespace Localization
