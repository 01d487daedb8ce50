/*
 * Gathers what a backend needs before a request can start: a checked URL, an API key or the path
 * of an installed program. secretsStore() decides which providers use a key, and both endpoint()
 * and optionalAPIKey() go by it, so the encryption check and the key lookup cover the same
 * providers. Endpoint and key problems are thrown as LLMError::providerNotAvailable, whereas a
 * program that is not found comes back as none. No state is kept between calls.
 */
#include "core/llm/LLMBackendFactory.h"

#include "core/llm/CommandLineBackend.h"
#include "core/net/SecureEndpoint.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMError.h"
#include "storage/SecretsStore.h"

#include <QFileInfo>

namespace LLMBackendFactory {

namespace {

// None means that the provider takes no key. Moving a provider to the other group changes both its
// key lookup and the addresses endpoint() accepts for it.
std::optional<SecretsStore> secretsStore(LLMProviderKind provider)
{
    switch (provider) {
    case LLMProviderKind::groq:
        return SecretsStore::groq();
    case LLMProviderKind::openAICompatible:
        return SecretsStore::openAICompatible();
    case LLMProviderKind::anthropicAPI:
        return SecretsStore::anthropic();
    case LLMProviderKind::claudeCLI:
    case LLMProviderKind::codexCLI:
    case LLMProviderKind::ollama:
        break;
    }
    return std::nullopt;
}

bool isWebScheme(const QString &scheme)
{
    return scheme.compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0
            || scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

KeyReader keychainReader()
{
    // The lambda captures nothing and takes the store by value, so the suspended coroutine does
    // not depend on the closure object.
    return [](SecretsStore store) -> QCoro::Task<std::optional<QString>> {
        co_return co_await store.read(SecretsStore::apiKeyAccount());
    };
}

// path must come without a leading slash, since one is put in between. Providers without a key
// skip the encryption check and may use plain http to any host.
QUrl endpoint(LLMProviderKind provider, const QString &path, const IntelligenceSettings &settings)
{
    const std::optional<QString> baseURL = settings.baseURL(provider);
    if (!baseURL)
        throw LLMError::providerNotAvailable(displayName(provider)
                                             + QStringLiteral(" hat keinen Endpoint."));
    QString base = baseURL->trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QLatin1Char('/') + path, QUrl::StrictMode);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        throw LLMError::providerNotAvailable(displayName(provider) + QStringLiteral(": ") + *baseURL
                                             + QStringLiteral(" ist keine gültige Endpoint-URL."));
    // A key travels in the request's headers: never in the clear across a network.
    if (secretsStore(provider) && !SecureEndpoint::isAllowed(url))
        throw LLMError::providerNotAvailable(
                displayName(provider) + QStringLiteral(": ")
                + url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemovePath)
                          .toString(QUrl::FullyEncoded)
                + QStringLiteral(" ist unverschlüsselt — der API-Key wird nur über https gesendet "
                                 "(http nur an diesen Rechner)."));
    return url;
}

// None is returned only for a provider that takes no key; a missing key throws, so the caller need
// not tell the two apart.
QCoro::Task<std::optional<QString>> optionalAPIKey(LLMProviderKind provider, KeyReader reader)
{
    const std::optional<SecretsStore> store = secretsStore(provider);
    if (!store)
        co_return std::nullopt;
    std::optional<QString> stored;
    // Both handlers only note the text, and one throw below builds the message. Even an empty text
    // counts as a failure, because the optional is then set.
    std::optional<QString> readFailure;
    try {
        stored = co_await reader(*store);
    } catch (const Error &error) {
        readFailure = error.userText();
    } catch (const std::exception &error) {
        readFailure = QString::fromUtf8(error.what());
    }
    if (readFailure)
        throw LLMError::providerNotAvailable(
                displayName(provider) + QStringLiteral(": Key nicht aus der Keychain lesbar (")
                + *readFailure + QStringLiteral(")."));
    // No entry, an empty one and one of mere white space all end as a missing key. A line break
    // pasted along with the key is cut off before it can reach a header.
    const QString key = stored.value_or(QString()).trimmed();
    if (key.isEmpty())
        throw LLMError::providerNotAvailable(
                displayName(provider)
                + QStringLiteral(": API-Key fehlt — in den KI-Einstellungen hinterlegen."));
    co_return key;
}

std::optional<QString> locateExecutable(const QString &programName)
{
    for (const QString &path : CommandLineBackend::candidatePaths(programName)) {
        // QFileInfo follows symbolic links, so a link to an executable file counts, while a folder
        // or a dangling link is passed over.
        const QFileInfo file(path);
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return std::nullopt;
}

// Only creates the error; throwing it is up to the caller.
LLMError programNotFound(const QString &programName)
{
    return LLMError::providerNotAvailable(
            QLatin1Char('`') + programName
            + QStringLiteral("` ist nicht installiert oder liegt an einem ungewöhnlichen Ort."));
}

} // namespace LLMBackendFactory
