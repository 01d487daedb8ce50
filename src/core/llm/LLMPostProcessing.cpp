/*
 * Routes a dictated text to one of two prompts and runs it on the provider for that task.
 * process() tries the wake words first and falls to clean-up only when the agent is off or none
 * matches. Agent failures are wrapped in AgentRequestError, which takes its texts from the wrapped
 * exception when asked.
 */
#include "core/llm/LLMPostProcessing.h"

#include "core/text/AffixTriggerMatcher.h"
#include "core/llm/CleanupPrompt.h"

LLMPostProcessing::AgentRequestError::AgentRequestError(std::exception_ptr underlying)
    : m_underlying(std::move(underlying))
{ }

namespace {

// Rethrowing is the only way to get the type back from an exception_ptr. `failure` must not be
// null; process() ensures that by taking it inside a handler. An exception not derived from Error
// or std::exception gives an empty text.
QString textOf(const std::exception_ptr &failure, bool forUser)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return forUser ? error.userText() : error.developerText();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) { }
    return QString();
}

} // namespace

QString LLMPostProcessing::AgentRequestError::userText() const
{
    return textOf(m_underlying, true);
}

QString LLMPostProcessing::AgentRequestError::developerText() const
{
    return textOf(m_underlying, false);
}

QCoro::Task<CleanupOutcome> LLMPostProcessing::process(QString text, DictationStyle style,
                                                       CleanupLevel cleanup,
                                                       TargetContext targetContext,
                                                       std::optional<QString> customVocabulary,
                                                       std::optional<QString> clipboardContext,
                                                       std::optional<QString> currentWindowContext)
{
    const QString transcript = text.trimmed();
    if (transcript.isEmpty())
        co_return CleanupOutcome::cleaned(text);

    // One copy serves the whole call, so a settings change during the request does not affect it.
    const IntelligenceSettings intelligence = settings();
    if (intelligence.voiceAgentEnabled()) {
        if (const auto match = AffixTriggerMatcher::match(transcript, configuredWakeWords())) {
            const QString prompt = buildAgentPrompt(match->remainder, customVocabulary,
                                                    clipboardContext, currentWindowContext);
            std::exception_ptr failure;
            try {
                // Once a wake word has matched there is no way back to clean-up: the call ends
                // with the answer or with AgentRequestError.
                co_return CleanupOutcome::agentAnswer(
                        co_await runCurrentProvider(prompt, LLMTask::agent));
            } catch (...) {
                failure = std::current_exception();
            }
            throw AgentRequestError(failure);
        }
    }

    const QString prompt = CleanupPrompt::build(transcript, style, cleanup, targetContext,
                                                intelligence.customPrompt(), customVocabulary,
                                                clipboardContext, currentWindowContext);
    co_return CleanupOutcome::cleaned(co_await runCurrentProvider(prompt, LLMTask::cleanup));
}
