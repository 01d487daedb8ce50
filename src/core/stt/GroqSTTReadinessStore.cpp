/*
 * Keeps the last known answer to whether a key is stored and turns it into a readiness with
 * display texts. refresh() asks the provider, setAnswer() stores a changed answer and announces
 * it, and modelReadiness() reads only the stored fields, so it does not wait for the keychain.
 * Checks may overlap and may outlive the store.
 */
#include "core/stt/GroqSTTReadinessStore.h"

#include "storage/SecretsStore.h"
#include "support/Localization.h"
#include "support/Logging.h"

#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcGroq, "Vexlo.groq")
}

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
    // A first check that finds no key equals the initial state, so setAnswer() returns early; the
    // starting state is announced here.
    readinessMayHaveChanged();
    refresh(); // not awaited; it holds the store weakly
}

QCoro::Task<> GroqSTTReadinessStore::refresh()
{
    const QPointer<GroqSTTReadinessStore> self(this);
    // Each check takes a number. If check 2 starts while check 1 waits, check 1 finds the counter
    // at 2 and drops its answer, whichever finishes first.
    const quint64 check = ++m_checks;
    // The copy lives in the coroutine, so the provider stays valid if the store is destroyed
    // during the wait.
    const KeyProvider provider = m_apiKeyProvider;
    bool hasKey = false;
    std::optional<QString> locked;
    try {
        hasKey = co_await provider();
    } catch (const SecretsStoreError &error) {
        if (error.errorCase() == SecretsStoreError::Case::Locked)
            locked = error.userText();
    } catch (...) {
        hasKey = false;
    }
    if (self && check == self->m_checks)
        self->setAnswer(hasKey, locked);
}

void GroqSTTReadinessStore::setAnswer(bool hasKey, std::optional<QString> lockedKeyring)
{
    // Repeated identical answers stop here, so a keyring that stays locked is neither logged nor
    // announced again at each check.
    if (m_hasKey == hasKey && m_lockedKeyring == lockedKeyring)
        return;
    if (lockedKeyring)
        Log::warning(lcGroq, QStringLiteral("key check: ") + *lockedKeyring);
    else if (m_lockedKeyring)
        Log::info(lcGroq,
                  hasKey ? QStringLiteral("key check: keyring unlocked, key found")
                         : QStringLiteral("key check: keyring unlocked, no key stored"));
    m_hasKey = hasKey;
    m_lockedKeyring = std::move(lockedKeyring);
    readinessMayHaveChanged();
}

ModelReadiness GroqSTTReadinessStore::modelReadiness() const
{
    if (m_hasKey)
        return ModelReadiness(ModelReadinessStatus::ready(),
                              L(QStringLiteral("settings.stt.groq.ready")),
                              L(QStringLiteral("settings.stt.groq.ready.detail")));
    if (m_lockedKeyring)
        return ModelReadiness(ModelReadinessStatus::failed(*m_lockedKeyring), *m_lockedKeyring,
                              L(QStringLiteral("settings.stt.groq.locked.detail")));
    const QString noKey = L(QStringLiteral("settings.stt.groq.nokey"));
    return ModelReadiness(ModelReadinessStatus::failed(noKey), noKey,
                          L(QStringLiteral("settings.stt.groq.nokey.detail")));
}
