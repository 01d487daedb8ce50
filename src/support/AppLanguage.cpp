/*
 * Maps interface languages to codes and native names, and settles which one is in effect. A
 * concrete stored choice wins; otherwise the desktop's preferences are matched against the codes
 * built here from the enum, with German as the last resort.
 */
#include "support/AppLanguage.h"

#include "support/PreferredLanguages.h"
#include "support/SettingsStore.h"

std::optional<QString> localeCode(AppLanguage language)
{
    if (language == AppLanguage::system)
        return std::nullopt;
    return rawValue(language);
}

QString ownName(AppLanguage language)
{
    // Without a default label, compilers that warn about unhandled enumerators point here when a
    // language is added.
    switch (language) {
    case AppLanguage::system:
        break;
    case AppLanguage::de:
        return QStringLiteral("Deutsch");
    case AppLanguage::en:
        return QStringLiteral("English");
    case AppLanguage::sl:
        return QStringLiteral("Slovenščina");
    case AppLanguage::es:
        return QStringLiteral("Español");
    case AppLanguage::fr:
        return QStringLiteral("Français");
    case AppLanguage::it:
        return QStringLiteral("Italiano");
    case AppLanguage::hr:
        return QStringLiteral("Hrvatski");
    }
    return QString();
}

QStringList supportedLanguageCodes()
{
    QStringList codes;
    for (AppLanguage language : allCases<AppLanguage>()) {
        // system drops out here because it has no code of its own.
        if (auto code = localeCode(language))
            codes.append(*code);
    }
    return codes;
}

std::optional<QString> systemPreferredLanguageCode()
{
    return PreferredLanguages::choose(supportedLanguageCodes(), PreferredLanguages::system());
}

AppLanguage currentResolvedAppLanguage(const SettingsStore &settings)
{
    const QString stored =
            settings.string(QStringLiteral("app_language"), QStringLiteral("system"));
    // Unknown text falls back to system, not straight to de, so the desktop's preferences still
    // get their say.
    const AppLanguage chosen = fromRawValue<AppLanguage>(stored).value_or(AppLanguage::system);
    if (chosen != AppLanguage::system)
        return chosen;
    if (auto code = systemPreferredLanguageCode())
        return fromRawValue<AppLanguage>(*code).value_or(AppLanguage::de);
    return AppLanguage::de;
}
