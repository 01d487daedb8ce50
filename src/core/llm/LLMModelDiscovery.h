#pragma once

#include "models/LLMModelOption.h"
#include "models/LLMProviderKind.h"

#include <QByteArray>
#include <QList>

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

    // The "data" list of Groq, OpenAI-compatible servers and Ollama: inactive entries and those
    // with a short context window dropped, for Groq also the non-chat models; sorted by id in
    // file-manager order. Only Groq's "gpt-oss" models support reasoning.
    static QList<LLMModelOption> parseOpenAICompatible(const QByteArray &body,
                                                       LLMProviderKind provider);
    // The Anthropic list in its order; reasoning when the effort capability offers every level.
    static QList<LLMModelOption> parseAnthropic(const QByteArray &body);
    // The codex catalogue's listed models by priority; reasoning when all four levels are offered.
    static QList<LLMModelOption> parseCodex(const QByteArray &output);
};
