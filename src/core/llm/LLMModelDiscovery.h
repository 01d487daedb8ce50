#pragma once

#include "core/llm/LLMBackendFactory.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMModelOption.h"
#include "models/LLMProviderKind.h"

#include <QByteArray>
#include <QList>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkRequest;

// Asks a provider which models it offers right now: one GET of its model list, or one run of the
// codex program's model catalogue, filtered and ordered into model options. Nothing is cached or
// stored here; the caller stores the list in the settings. Failures are LLMErrors.
class LLMModelDiscovery
{
public:
    LLMModelDiscovery() = delete;

    // Model lists shorter than this many tokens of context cannot hold a clean-up prompt.
    static constexpr qint64 minimumContextWindow = 16384;
    // Fragments of Groq model ids that are no chat models (speech, text to speech, guards, compound).
    static QStringList groqNonChatMarkers();
    static constexpr double listTimeoutSeconds = 10;
    static constexpr double codexCatalogTimeoutSeconds = 20;

    // The provider's models now. The settings give only the endpoint base; the claude program's
    // list is the built-in one, without a request. Throws LLMError, or the factory's key and
    // endpoint errors unchanged.
    static QCoro::Task<QList<LLMModelOption>> fetch(
            LLMProviderKind provider, IntelligenceSettings settings, QNetworkAccessManager &network,
            LLMBackendFactory::KeyReader secretReader = LLMBackendFactory::keychainReader(),
            LLMBackendFactory::ExecutableLocator executableLocator =
                    &LLMBackendFactory::locateExecutable);

    // fetch(), then the list stored as the provider's live list, except for OpenAI-compatible
    // servers and Ollama, whose lists change with the server the user points at. A failed fetch
    // leaves the stored list as it was.
    static QCoro::Task<QList<LLMModelOption>> fetchAndStore(
            LLMProviderKind provider, IntelligenceSettings settings, QNetworkAccessManager &network,
            LLMBackendFactory::KeyReader secretReader = LLMBackendFactory::keychainReader(),
            LLMBackendFactory::ExecutableLocator executableLocator =
                    &LLMBackendFactory::locateExecutable);

    // The "data" list of Groq, OpenAI-compatible servers and Ollama: inactive entries and those
    // with a short context window dropped, for Groq also the non-chat models; sorted by id in
    // file-manager order. Only Groq's "gpt-oss" models support reasoning.
    static QList<LLMModelOption> parseOpenAICompatible(const QByteArray &body,
                                                       LLMProviderKind provider);
    // The Anthropic list in its order; reasoning when the effort capability offers every level.
    static QList<LLMModelOption> parseAnthropic(const QByteArray &body);
    // The codex catalogue's listed models by priority; reasoning when all four levels are offered.
    static QList<LLMModelOption> parseCodex(const QByteArray &output);

private:
    // The body of a 200 answer to a GET of the list.
    static QCoro::Task<QByteArray> load(QNetworkAccessManager &network, QNetworkRequest request,
                                        LLMProviderKind provider);
    static QCoro::Task<QList<LLMModelOption>> fetchCodexCatalog(
            LLMBackendFactory::ExecutableLocator executableLocator);
};
