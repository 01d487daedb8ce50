#include "core/stt/GroqSTTReadinessStore.h"

#include "storage/SecretsStore.h"
#include "support/Localization.h"

#include <QPointer>

GroqSTTReadinessStore::KeyProvider GroqSTTReadinessStore::defaultKeyProvider()
{
    return []() -> QCoro::Task<bool> {
        const std::optional<QString> key =
                co_await SecretsStore::groq().read(SecretsStore::apiKeyAccount());
        co_return key && !key->isEmpty();
    };
}

GroqSTTReadinessStore::GroqSTTReadinessStore(KeyProvider apiKeyProvider, QObject *parent)
    : ModelReadinessProviding(parent), m_apiKeyProvider(std::move(apiKeyProvider))
{
    readinessMayHaveChanged();
    refresh(); // not awaited; it holds the store weakly
}

QCoro::Task<> GroqSTTReadinessStore::refresh()
{
    const QPointer<GroqSTTReadinessStore> self(this);
    const quint64 check = ++m_checks;
    const KeyProvider provider = m_apiKeyProvider;
    bool hasKey = false;
    try {
        hasKey = co_await provider();
    } catch (...) {
        hasKey = false;
    }
    if (self && check == self->m_checks)
        self->setHasKey(hasKey);
}

void GroqSTTReadinessStore::setHasKey(bool hasKey)
{
    if (m_hasKey == hasKey)
        return;
    m_hasKey = hasKey;
    readinessMayHaveChanged();
}

ModelReadiness GroqSTTReadinessStore::modelReadiness() const
{
    if (m_hasKey)
        return ModelReadiness(ModelReadinessStatus::ready(),
                              L(QStringLiteral("settings.stt.groq.ready")),
                              L(QStringLiteral("settings.stt.groq.ready.detail")));
    const QString noKey = L(QStringLiteral("settings.stt.groq.nokey"));
    return ModelReadiness(ModelReadinessStatus::failed(noKey), noKey,
                          L(QStringLiteral("settings.stt.groq.nokey.detail")));
}
