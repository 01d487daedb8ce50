#pragma once

#include "models/ModelReadinessProviding.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Whether the Groq cloud recogniser can be used: it has no model, only a key, so it is ready when
// a key is stored and failed (with the "no key" texts) otherwise, or failed with the keychain's
// own text when the key is in a locked keyring. Whether the key is valid shows only when a
// transcription fails. Main thread only.
//
// The keychain answers asynchronously, so the check is a coroutine. Construction starts the
// first check; until it answers the store reports no key. Nothing but refresh() looks again.
class GroqSTTReadinessStore : public ModelReadinessProviding
{
    Q_OBJECT
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY modelReadinessChanged)

public:
    // Answers whether a key is stored now. May throw; a throw counts as no key, but for the
    // keychain's SecretsStoreError of a locked keyring.
    using KeyProvider = std::function<QCoro::Task<bool>()>;

    // A non-empty value under the Groq service of the secrets store, account "api-key". Not
    // trimmed: a key of blanks counts as present.
    static KeyProvider defaultKeyProvider();

    explicit GroqSTTReadinessStore(KeyProvider apiKeyProvider = defaultKeyProvider(),
                                   QObject *parent = nullptr);

    bool hasKey() const { return m_hasKey; }
    // The keychain's text while the key cannot be read because its keyring is locked.
    std::optional<QString> lockedKeyring() const { return m_lockedKeyring; }
    ModelReadiness modelReadiness() const override;

    // Asks the provider again. When checks overlap, the one started last decides.
    QCoro::Task<> refresh();

private:
    void setAnswer(bool hasKey, std::optional<QString> lockedKeyring);

    KeyProvider m_apiKeyProvider;
    bool m_hasKey = false;
    std::optional<QString> m_lockedKeyring;
    quint64 m_checks = 0;
};
