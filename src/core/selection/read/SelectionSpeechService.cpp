/*
 * Forwards each reading to one of two speech providers, chosen anew from the configuration of that
 * call.
 */
#include "core/selection/read/SelectionSpeechService.h"

SelectionSpeechService::SelectionSpeechService(SelectionSpeechServicing &systemProvider,
                                               SelectionSpeechServicing &elevenLabsProvider)
    : m_systemProvider(systemProvider), m_elevenLabsProvider(elevenLabsProvider)
{ }

QCoro::Task<> SelectionSpeechService::speak(QString text,
                                            SelectionSpeechConfiguration configuration,
                                            CancellationToken cancellation)
{
    // A provider other than ElevenLabs falls back to the system voice.
    SelectionSpeechServicing &provider =
            configuration.provider == SelectionSpeechProviderID::elevenLabs ? m_elevenLabsProvider
                                                                            : m_systemProvider;
    // Awaited, so the chosen provider's exceptions reach the caller.
    co_await provider.speak(std::move(text), std::move(configuration), std::move(cancellation));
}

void SelectionSpeechService::stop()
{
    // The service does not remember which provider it used last.
    m_systemProvider.stop();
    m_elevenLabsProvider.stop();
}
