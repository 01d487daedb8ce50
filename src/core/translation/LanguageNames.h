#pragma once

#include <QLocale>
#include <QString>

// Names of languages in the user's language ("Englisch" for "en" in German). Qt names languages
// only in English or in themselves, so the names come from the system's locale data.
class LanguageNames
{
public:
    virtual ~LanguageNames() = default;

    // The name of the language with this lower-case code, in the locale's language; empty when
    // the locale data has no name for the code.
    virtual QString languageName(const QString &code, const QLocale &locale) const = 0;
};
