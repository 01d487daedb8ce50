/*
 * Runs prompts for the tasks of a dictation on whichever provider the settings name. process() of
 * the base class, transform() and translateText() all end in runCurrentProvider(), which asks
 * makeBackend() for a new backend, runs it and cleans the answer. Since program, endpoint and key
 * are looked up for each request, a change to them counts from the next one, and a problem with
 * them is thrown before any prompt is sent.
 */
#include "core/llm/LLMPostProcessor.h"

#include "core/llm/AnthropicAPIBackend.h"
#include "core/llm/CommandLineBackend.h"
#include "core/llm/LLMPrompts.h"
#include "core/llm/OpenAICompatibleBackend.h"
#include "models/LLMError.h"
#include "support/AppLanguage.h"
#include "support/SettingsStore.h"

// The network manager is kept as a plain pointer and handed on to the HTTP backends, so it must
// outlive this object and its running requests.
LLMPostProcessor::LLMPostProcessor(QNetworkAccessManager &network, IntelligenceSettings settings,
                                   LLMBackendFactory::KeyReader secretReader,
                                   ExecutableLocator executableLocator)
    : m_network(&network), m_settings(std::move(settings)), m_secretReader(std::move(secretReader)),
      m_executableLocator(std::move(executableLocator))
{ }

LLMPostProcessor::~LLMPostProcessor() = default;

IntelligenceSettings LLMPostProcessor::settings() const
{
    return m_settings;
}

QStringList LLMPostProcessor::configuredWakeWords() const
{
    return LLMPrompts::wakeWords(m_settings.voiceAgentWakeWords());
}

QString LLMPostProcessor::buildAgentPrompt(const QString &request,
                                           const std::optional<QString> &customVocabulary,
                                           const std::optional<QString> &clipboardContext,
                                           const std::optional<QString> &currentWindowContext) const
{
    // The answer language is resolved anew for each prompt, so a changed app language needs no new
    // processor.
    const AppLanguage language = currentResolvedAppLanguage(m_settings.store());
    return LLMPrompts::agentPrompt(request, customVocabulary, clipboardContext,
                                   currentWindowContext, LLMPrompts::answerLanguageName(language));
}

// The caller owns the backend. Only the HTTP providers wait for a key; the command-line ones need
// just the path of their program.
QCoro::Task<std::unique_ptr<LLMBackend>> LLMPostProcessor::makeBackend(LLMProviderKind provider) const
{
    switch (provider) {
    case LLMProviderKind::claudeCLI:
    case LLMProviderKind::codexCLI: {
        const QString program = programName(provider).value_or(QString());
        const std::optional<QString> path = m_executableLocator(program);
        if (!path)
            throw LLMBackendFactory::programNotFound(program);
        co_return std::make_unique<CommandLineBackend>(provider, *path);
    }
    case LLMProviderKind::groq:
    case LLMProviderKind::openAICompatible:
    case LLMProviderKind::ollama: {
        // The endpoint is checked first here, so a base URL that is refused throws without a read
        // of the secrets store.
        const QUrl endpoint = LLMBackendFactory::endpoint(
                provider, QStringLiteral("chat/completions"), m_settings);
        const std::optional<QString> key =
                co_await LLMBackendFactory::optionalAPIKey(provider, m_secretReader);
        co_return std::make_unique<OpenAICompatibleBackend>(*m_network, endpoint, key,
                                                            displayName(provider));
    }
    case LLMProviderKind::anthropicAPI: {
        // The key before the endpoint: with both missing, the missing key is what the user sees.
        const std::optional<QString> key =
                co_await LLMBackendFactory::optionalAPIKey(provider, m_secretReader);
        const QUrl endpoint =
                LLMBackendFactory::endpoint(provider, QStringLiteral("messages"), m_settings);
        // optionalAPIKey throws when this provider's key is missing, so the empty fallback merely
        // unwraps the optional.
        co_return std::make_unique<AnthropicAPIBackend>(*m_network, endpoint,
                                                        key.value_or(QString()));
    }
    }
    // Reached only with a value outside the enumeration, as each case above returns or throws.
    throw LLMError::providerNotAvailable(displayName(provider));
}

QCoro::Task<QString> LLMPostProcessor::runCurrentProvider(QString prompt, LLMTask task)
{
    // The provider is read once and reused for the selection below. makeBackend can suspend, and a
    // second read after it could pair one provider's backend with another's selection.
    const LLMProviderKind provider = m_settings.provider(task);
    // Held in the coroutine frame, so the backend lives until its answer has arrived.
    const std::unique_ptr<LLMBackend> backend = co_await makeBackend(provider);
    const LLMTaskSelection selection = m_settings.taskSelection(provider, task);
    const QString answer = co_await backend->run(prompt, selection);
    // An answer with nothing left after cleaning is an error, so callers never get an empty text
    // to insert.
    const std::optional<QString> cleaned = LLMPrompts::cleanedAnswer(answer);
    if (!cleaned)
        throw LLMError::emptyResponse();
    co_return *cleaned;
}

QCoro::Task<QString> LLMPostProcessor::transform(QString text, QString command)
{
    const QString trimmedText = text.trimmed();
    const QString trimmedCommand = command.trimmed();
    // Blank input throws before a backend is made, so it costs no request; the prompt gets the
    // trimmed texts.
    if (trimmedText.isEmpty() || trimmedCommand.isEmpty())
        throw LLMError::emptyResponse();
    co_return co_await runCurrentProvider(LLMPrompts::transformPrompt(trimmedText, trimmedCommand),
                                          LLMTask::improve);
}

QCoro::Task<QString> LLMPostProcessor::translateText(QString text, QString languageDisplayName)
{
    const QString trimmedText = text.trimmed();
    const QString trimmedName = languageDisplayName.trimmed();
    // A blank language name is refused like a blank text, since the prompt needs both.
    if (trimmedText.isEmpty() || trimmedName.isEmpty())
        throw LLMError::emptyResponse();
    // Translation has no task of its own: it runs where improving runs.
    co_return co_await runCurrentProvider(LLMPrompts::translationPrompt(trimmedText, trimmedName),
                                          LLMTask::improve);
}
