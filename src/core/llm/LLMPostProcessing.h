#pragma once

#include "core/llm/CleanupOutcome.h"
#include "core/llm/LLMTargetContext.h"
#include "models/CleanupLevel.h"
#include "models/DictationStyle.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMTask.h"
#include "support/Error.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// The language-model side of a dictation: clean-up of a transcript, the voice agent's answer to a
// wake-word request, and command mode's rewrite of a selection. The language-model service
// implements the four primitives; process() is built on them, so every implementation cleans up
// and routes wake words the same way.
//
// Main thread; the coroutines may interleave at their suspension points.
class LLMPostProcessing
{
public:
    using TargetContext = LLMTargetContext;

    // A voice-agent request failed. Its text is that of the failure it wraps, so the dictation
    // shows the provider's own message; the type tells it from a failed clean-up.
    class AgentRequestError : public Error
    {
    public:
        explicit AgentRequestError(std::exception_ptr underlying);

        const std::exception_ptr &underlying() const { return m_underlying; }
        // A copy of the wrapped failure when it is of type E.
        template<typename E>
        std::optional<E> underlyingAs() const
        {
            try {
                std::rethrow_exception(m_underlying);
            } catch (const E &error) {
                return error;
            } catch (...) { }
            return std::nullopt;
        }

        QString userText() const override;
        QString developerText() const override;

    private:
        std::exception_ptr m_underlying;
    };

    virtual ~LLMPostProcessing() = default;

    // The settings every request reads afresh ("voice_agent_enabled", "custom_prompt", ...).
    virtual IntelligenceSettings settings() const = 0;
    // The wake phrases of the voice agent, never empty.
    virtual QStringList configuredWakeWords() const = 0;
    // The voice-assistant prompt for a request (the utterance without its wake phrase).
    virtual QString buildAgentPrompt(const QString &request,
                                     const std::optional<QString> &customVocabulary,
                                     const std::optional<QString> &clipboardContext,
                                     const std::optional<QString> &currentWindowContext) const = 0;
    // Runs the prompt on the provider chosen for the task and gives its cleaned, non-empty answer;
    // throws the provider's error.
    virtual QCoro::Task<QString> runCurrentProvider(QString prompt, LLMTask task) = 0;
    // Applies a spoken instruction to a selected text; throws on an empty input or answer.
    virtual QCoro::Task<QString> transform(QString text, QString command) = 0;

    // A blank transcript comes back as it is, without a request. With the voice agent on, an
    // utterance that begins with a wake phrase is sent as a request (a failure is thrown as
    // AgentRequestError); anything else is cleaned up with the clean-up prompt, and the
    // provider's error is thrown unchanged.
    QCoro::Task<CleanupOutcome> process(QString text, DictationStyle style, CleanupLevel cleanup,
                                        TargetContext targetContext,
                                        std::optional<QString> customVocabulary,
                                        std::optional<QString> clipboardContext,
                                        std::optional<QString> currentWindowContext);
};
