#pragma once

#include "support/RawValue.h"

#include <QStringList>

#include <optional>

class SettingsStore;

// The interface language the user chose under "app_language"; system follows the desktop's
// preferred languages.
enum class AppLanguage { system, de, en, sl, es, fr, it, hr };

template<>
struct RawValues<AppLanguage>
{
    static constexpr RawValueCase<AppLanguage> cases[] = {
            {AppLanguage::system, "system"}, {AppLanguage::de, "de"}, {AppLanguage::en, "en"},
            {AppLanguage::sl, "sl"},         {AppLanguage::es, "es"}, {AppLanguage::fr, "fr"},
            {AppLanguage::it, "it"},         {AppLanguage::hr, "hr"},
    };
};

// None for system, the raw value for every other language.
std::optional<QString> localeCode(AppLanguage language);

// The language's name in itself ("Deutsch", "Slovenščina"), the same in every interface
// language; "" for system, whose entry is a localised text.
QString ownName(AppLanguage language);

// de, en, sl, es, fr, it, hr.
QStringList supportedLanguageCodes();

// The first supported code the desktop's preferred languages choose; none when they name none.
std::optional<QString> systemPreferredLanguageCode();

// The concrete language in effect now, read afresh from "app_language" (absent counts as system):
// a concrete language as it is; for system or unrecognised text the desktop's choice, else de.
// Never system.
AppLanguage currentResolvedAppLanguage(const SettingsStore &settings);
