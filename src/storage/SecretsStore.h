#pragma once

#include "support/Error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class SettingsStore;

// A failed call to the secret store. The texts are fixed German sentences, not localised.
class SecretsStoreError : public Error
{
public:
    enum class Case { UnhandledStatus, InvalidData, Locked };

    static SecretsStoreError unhandledStatus(qint32 status, QString systemMessage = QString());
    static SecretsStoreError invalidData();
    // The item is there, but its collection is locked; `service` names the provider.
    static SecretsStoreError locked(const QString &service);

    Case errorCase() const { return m_case; }
    qint32 status() const { return m_status; }

    // The backend's own message for the status when it has one, else "Keychain-Fehler <n>.";
    // for a locked collection "Schlüsselbund gesperrt: …" with the provider's key named.
    QString userText() const override;
    QString developerText() const override;

private:
    SecretsStoreError(Case errorCase, qint32 status, QString systemMessage,
                      QString service = QString());

    Case m_case;
    qint32 m_status = 0;
    QString m_systemMessage;
    QString m_service; // of a locked item
};

// One API key per provider in the Secret Service (through QtKeychain, never its plain-text
// fallback). Each provider has its own service name, the application id plus a suffix; every item
// uses the account "api-key". Secrets never reach a log line or an error text.
//
// The operations are coroutines: the keychain answers asynchronously, so they need the event loop
// of the calling thread. They throw SecretsStoreError. A missing item is not an error; an item in
// a locked collection is (Case::Locked): the keychain would report it as missing.
class SecretsStore
{
public:
    explicit SecretsStore(QString service);

    static SecretsStore groq();
    static SecretsStore anthropic();
    static SecretsStore openAICompatible();
    static SecretsStore deepL();
    static SecretsStore elevenLabs();
    // The application id, "." and the suffix ("groq" gives "app.vexlo.Vexlo.groq").
    static QString serviceName(const QString &suffix);
    static QString apiKeyAccount();

    QString service() const { return m_service; }

    // None when no item exists or its data is not valid UTF-8.
    QCoro::Task<std::optional<QString>> read(QString account) const;
    // Stores the value unchanged (callers trim). Replaces an existing item in one step, so a
    // failed save keeps the previous key.
    QCoro::Task<void> save(QString value, QString account) const;
    // Removing a missing item succeeds.
    QCoro::Task<void> remove(QString account) const;

    // Moves a Groq key that older versions kept as plain text under "groq_api_key" in the
    // settings into this store, and removes the plain text once the key reads back from the
    // store. Never throws; failures are logged and leave the plain text for the next start.
    // The settings store must outlive the call.
    QCoro::Task<void> migrateGroqAPIKeyFromUserDefaults(SettingsStore &settings) const;

private:
    QString m_service;
};
