#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Translates a text into a language: the translation service, as the dictation run uses it.
class Translating
{
public:
    virtual ~Translating() = default;

    // `targetLanguage` is a lower-case code ("en"). Gives the first provider's translation in
    // the configured order; throws TranslateError when none is available or all failed.
    virtual QCoro::Task<QString> translate(QString text, QString targetLanguage) = 0;
};
