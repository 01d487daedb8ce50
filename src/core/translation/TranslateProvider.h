#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// One source of translations that the translation service can ask, in the order the user chose.
class TranslateProvider
{
public:
    virtual ~TranslateProvider() = default;

    // The provider's name in the "translate_provider_priority" setting ("deepl", "llm").
    virtual QString identifier() const = 0;
    // Whether the provider is set up right now; never throws.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // targetLanguage is a language code ("de", "en"). Throws TranslateError or another error.
    virtual QCoro::Task<QString> translate(QString text, QString targetLanguage) = 0;
};
