/*
 * Times one sample request through a post-processor and folds the result or the exception into an
 * Outcome. run() reads the clock before and after send(), which picks the agent or the clean-up
 * prompt and awaits the provider. runWithOwnPostProcessor wraps both in a post-processor that
 * lives for a single run.
 */
#include "core/llm/LLMProviderProbe.h"

#include "core/llm/CleanupPrompt.h"
#include "core/llm/LLMPostProcessing.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/text/AffixTriggerMatcher.h"
#include "models/IntelligenceSettings.h"

#include <exception>

QString LLMProviderProbe::defaultSampleText()
{
    return QStringLiteral("ähm also das ist ein kurzer test");
}

LLMProviderProbe::LLMProviderProbe(LLMPostProcessing &postProcessor, QString sampleText, Clock clock)
    : m_postProcessor(&postProcessor), m_sampleText(std::move(sampleText)),
      m_clock(std::move(clock))
{ }

QCoro::Task<LLMProviderProbe::Outcome> LLMProviderProbe::run()
{
    const auto start = m_clock();
    std::exception_ptr failure;
    try {
        co_await send(m_sampleText.trimmed());
    } catch (...) {
        // Held as a pointer so that the failure text is made after the handler has ended.
        failure = std::current_exception();
    }
    if (failure)
        co_return Outcome::failure(Errors::userText(failure));
    // The cast drops the fraction: 1.9 ms is reported as 1.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - start);
    co_return Outcome::success(elapsed.count());
}

QCoro::Task<> LLMProviderProbe::send(QString text)
{
    // run() trims the sample before passing it, so a blank one ends here without a request.
    if (text.isEmpty())
        co_return;
    const IntelligenceSettings settings = m_postProcessor->settings();
    // With the voice agent switched off the wake words are not even looked up, and a sample that
    // begins with one is cleaned up like any other text.
    const std::optional<AffixTriggerMatcher::Match> wakeWord = settings.voiceAgentEnabled()
            ? AffixTriggerMatcher::match(text, m_postProcessor->configuredWakeWords())
            : std::nullopt;
    if (wakeWord) {
        const QString prompt = m_postProcessor->buildAgentPrompt(wakeWord->remainder, std::nullopt,
                                                                 std::nullopt, std::nullopt);
        std::exception_ptr failure;
        try {
            co_await m_postProcessor->runCurrentProvider(prompt, LLMTask::agent);
        } catch (...) {
            failure = std::current_exception();
        }
        // The wrapper marks the error as one of the agent road; errors of the clean-up road below
        // leave unwrapped.
        if (failure)
            throw LLMPostProcessing::AgentRequestError(failure);
        co_return;
    }
    // The clean-up road as a dictation in the plain style at the light level would take it; the
    // stored style, level, dictionary and clipboard are left out so the result does not depend
    // on what happens to be in front.
    const QString prompt = CleanupPrompt::build(text, DictationStyle::none, CleanupLevel::light,
                                                LLMTargetContext::general, settings.customPrompt(),
                                                std::nullopt, std::nullopt, std::nullopt);
    co_await m_postProcessor->runCurrentProvider(prompt, LLMTask::cleanup);
}

QCoro::Task<LLMProviderProbe::Outcome> LLMProviderProbe::runWithOwnPostProcessor(
        QNetworkAccessManager *network, SettingsStore *settings)
{
    // Both objects live in this coroutine's frame and so outlast the wait. The probe keeps a
    // pointer to the post-processor, which therefore has to be declared first.
    LLMPostProcessor postProcessor(*network, IntelligenceSettings(*settings));
    LLMProviderProbe probe(postProcessor);
    const Outcome outcome = co_await probe.run();
    co_return outcome;
}
