// The factory reads a provider's key from the session's real Secret Service.

#include "AwaitTask.h"
#include "core/llm/LLMBackendFactory.h"
#include "models/LLMError.h"
#include "storage/SecretsStore.h"

#include <QTest>

class TestLLMBackendFactoryKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAndTrimsTheStoredKey()
    {
        const SecretsStore store = SecretsStore::anthropic();
        QVERIFY(awaitTask(store.save(QStringLiteral(" sk-ant-keyring\n"),
                                     SecretsStore::apiKeyAccount()))
                        .succeeded());
        const auto stored = awaitTask(LLMBackendFactory::optionalAPIKey(
                LLMProviderKind::anthropicAPI, LLMBackendFactory::keychainReader()));
        QVERIFY(stored.succeeded());
        QCOMPARE(*stored.value, std::optional<QString>(QStringLiteral("sk-ant-keyring")));

        QVERIFY(awaitTask(store.remove(SecretsStore::apiKeyAccount())).succeeded());
        const auto missing = awaitTask(LLMBackendFactory::optionalAPIKey(
                LLMProviderKind::anthropicAPI, LLMBackendFactory::keychainReader()));
        const std::optional<LLMError> error = missing.errorAs<LLMError>();
        QVERIFY(error);
        QCOMPARE(error->developerText(),
                 LLMError::providerNotAvailable(
                         QStringLiteral("Claude API (Anthropic-Key): API-Key fehlt — in den "
                                        "KI-Einstellungen hinterlegen."))
                         .developerText());
    }
};

QTEST_GUILESS_MAIN(TestLLMBackendFactoryKeychain)
#include "TestLLMBackendFactoryKeychain.moc"
