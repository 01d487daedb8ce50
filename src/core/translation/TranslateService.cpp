/*
 * Each translation builds its own provider list: the priority text is split into identifiers,
 * these are matched against the registered providers, and the result is walked until one provider
 * returns a text. A failure is held as an exception pointer during the walk, so it reaches the
 * caller only if no later provider succeeds.
 */
#include "core/translation/TranslateService.h"

#include "models/TranslateError.h"
#include "support/Error.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

#include <exception>

TranslateService::TranslateService(QList<TranslateProvider *> providers,
                                   PriorityProvider priorityProvider)
    : m_providers(std::move(providers)), m_priorityProvider(std::move(priorityProvider))
{ }

TranslateService::PriorityProvider TranslateService::settingsPriority(SettingsStore &store)
{
    // The closure refers to the store, which must therefore outlive every copy of it.
    return [&store]() {
        return store.text(QStringLiteral("translate_provider_priority"))
                .value_or(QStringLiteral("deepl,llm"));
    };
}

QString TranslateService::noProviderText()
{
    return QStringLiteral("Kein Übersetzungs-Provider eingerichtet. Trag einen DeepL-Key ein "
                          "oder aktiviere LLM-Cleanup.");
}

QStringList TranslateService::resolvePriority(const QString &priority)
{
    QStringList identifiers;
    for (const QString &piece : priority.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString identifier = piece.trimmed().toLower();
        // SkipEmptyParts drops only pieces without characters; a blank one becomes empty by
        // trimming. " DeepL, ,LLM" thus gives "deepl" and "llm".
        if (!identifier.isEmpty())
            identifiers.append(identifier);
    }
    if (identifiers.isEmpty())
        identifiers = {QStringLiteral("deepl"), QStringLiteral("llm")};
    return identifiers;
}

QList<TranslateProvider *> TranslateService::sortedProviders(
        const QList<TranslateProvider *> &providers, const QStringList &priority)
{
    QList<TranslateProvider *> sorted;
    QStringList taken;
    for (const QString &identifier : priority) {
        // With "llm,deepl,llm" the second "llm" is skipped. An identifier without a provider adds
        // nothing, so a text naming only unknown ones gives an empty list, not the default order.
        if (taken.contains(identifier))
            continue;
        for (TranslateProvider *provider : providers) {
            if (provider->identifier() == identifier) {
                sorted.append(provider);
                taken.append(identifier);
                break;
            }
        }
    }
    return sorted;
}

QCoro::Task<QString> TranslateService::translate(QString text, QString targetLanguage)
{
    const QList<TranslateProvider *> providers =
            sortedProviders(m_providers, resolvePriority(m_priorityProvider()));
    if (providers.isEmpty())
        throw TranslateError::noProviderAvailable(noProviderText());

    std::exception_ptr lastFailure;
    for (TranslateProvider *provider : providers) {
        // Outside the try block: this relies on isAvailable() not throwing, as an exception here
        // would end the walk.
        if (!co_await provider->isAvailable())
            continue;
        try {
            co_return co_await provider->translate(text, targetLanguage);
        } catch (...) {
            lastFailure = std::current_exception();
        }
        Log::warning(QStringLiteral("TranslateService: provider ") + provider->identifier()
                     + QStringLiteral(" failed: ") + Errors::userText(lastFailure)
                     + QStringLiteral(" — trying next"));
    }
    // Still null when every listed provider was skipped as unavailable.
    if (lastFailure)
        std::rethrow_exception(lastFailure);
    throw TranslateError::noProviderAvailable(noProviderText());
}
