#pragma once

#include "core/translation/TranslateProvider.h"
#include "core/translation/Translating.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class SettingsStore;

// The one entry for translations: asks the providers in the order of the priority setting, skips
// those that are not set up, and falls through to the next when one fails, logging each failure.
//
// Main thread; translations may interleave at their suspension points and do not influence each
// other. Providers are asked one after another, never in parallel.
class TranslateService : public Translating
{
public:
    // Gives the raw priority text, read afresh for every translation.
    using PriorityProvider = std::function<QString()>;

    // providers: not owned, must outlive the service; the container passes DeepL, then the
    // language model.
    TranslateService(QList<TranslateProvider *> providers, PriorityProvider priorityProvider);

    // "translate_provider_priority" of the store, "deepl,llm" when it has none.
    static PriorityProvider settingsPriority(SettingsStore &store);

    // Throws TranslateError::noProviderAvailable when no named provider is available, else the
    // last tried provider's error.
    QCoro::Task<QString> translate(QString text, QString targetLanguage) override;

    // The priority text as identifiers: split on ",", trimmed, lower case, blanks dropped;
    // "deepl", "llm" when nothing is left.
    static QStringList resolvePriority(const QString &priority);
    // The providers the identifiers name, in their order, each at most once.
    static QList<TranslateProvider *> sortedProviders(const QList<TranslateProvider *> &providers,
                                                      const QStringList &priority);

    static QString noProviderText();

private:
    QList<TranslateProvider *> m_providers;
    PriorityProvider m_priorityProvider;
};
