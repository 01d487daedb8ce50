#include "StoredKey.h"

#include "storage/SecretsStore.h"

LLMBackendFactory::KeyReader StoredKey::reader()
{
    return [this](SecretsStore store) -> QCoro::Task<std::optional<QString>> {
        services.append(store.service());
        const std::optional<QString> current = key; // co_return of a member would move it
        co_return current;
    };
}
