/*
 * Hands the text to the post-processor together with the target language's display name, not its
 * code, and converts each LLMError case into the matching TranslateError. The settings are asked
 * only by isAvailable(); translate() does not check them itself.
 */
#include "core/translation/LLMTranslator.h"

#include "core/llm/LLMPostProcessor.h"
#include "core/translation/TranslateIntent.h"
#include "models/LLMError.h"
#include "models/TranslateError.h"

LLMTranslator::LLMTranslator(LLMPostProcessor &postProcessor, IntelligenceSettings settings,
                             const LanguageNames &languageNames, LocaleProvider localeProvider)
    : m_postProcessor(&postProcessor), m_settings(std::move(settings)),
      m_languageNames(&languageNames), m_localeProvider(std::move(localeProvider))
{ }

QString LLMTranslator::identifier() const
{
    return QStringLiteral("llm");
}

QCoro::Task<bool> LLMTranslator::isAvailable()
{
    co_return m_settings.llmEnabled();
}

QCoro::Task<QString> LLMTranslator::translate(QString text, QString targetLanguage)
{
    const QString languageName =
            TranslateIntent::displayName(targetLanguage, m_localeProvider(), *m_languageNames);
    // Carries the error out of the handler to the switch below. Only LLMError is caught; other
    // exceptions reach the caller unchanged.
    std::optional<LLMError> failure;
    try {
        co_return co_await m_postProcessor->translateText(text, languageName);
    } catch (const LLMError &error) {
        failure = error;
    }
    // An error without a payload gives an empty detail text. The time-out and empty-response cases
    // do not use it.
    const QString detail = failure->payload().value_or(QString());
    switch (failure->errorCase()) {
    case LLMError::Case::providerNotAvailable:
        throw TranslateError::noProviderAvailable(detail);
    case LLMError::Case::processFailed:
        throw TranslateError::apiError(detail);
    case LLMError::Case::timeout:
        throw TranslateError::timeout();
    case LLMError::Case::emptyResponse:
        throw TranslateError::emptyResponse();
    }
    // Reached only for a case the switch does not list; the LLMError is then passed on as it is.
    throw *failure;
}
