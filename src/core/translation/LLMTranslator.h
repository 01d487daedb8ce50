#pragma once

#include "core/translation/TranslateProvider.h"
#include "models/IntelligenceSettings.h"

#include <QLocale>

#include <functional>

class LanguageNames;
class LLMPostProcessor;

// Translation by the language model, through the post-processor's translation prompt. It counts
// as set up whenever language-model clean-up is on; the provider and key are the post-processor's
// concern. Its failures are TranslateErrors with the language model's texts.
class LLMTranslator : public TranslateProvider
{
public:
    // The locale the target language is named in: the system's, so the name is in the user's
    // language.
    using LocaleProvider = std::function<QLocale()>;

    // postProcessor and languageNames: not owned, must outlive the translator.
    LLMTranslator(LLMPostProcessor &postProcessor, IntelligenceSettings settings,
                  const LanguageNames &languageNames,
                  LocaleProvider localeProvider = &QLocale::system);

    QString identifier() const override;
    // "llm_enabled".
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<QString> translate(QString text, QString targetLanguage) override;

private:
    LLMPostProcessor *m_postProcessor;
    IntelligenceSettings m_settings;
    const LanguageNames *m_languageNames;
    LocaleProvider m_localeProvider;
};
