#pragma once

#include "core/selection/read/SelectionSpeechServicing.h"

// The read-aloud voice chosen by the configuration: ElevenLabs, else the system voice. Main
// thread.
class SelectionSpeechService : public SelectionSpeechServicing
{
public:
    // Both are shared and must outlive the service.
    SelectionSpeechService(SelectionSpeechServicing &systemProvider,
                           SelectionSpeechServicing &elevenLabsProvider);

    QCoro::Task<> speak(QString text, SelectionSpeechConfiguration configuration,
                        CancellationToken cancellation = CancellationToken()) override;
    // Stops both, whichever is speaking.
    void stop() override;

private:
    SelectionSpeechServicing &m_systemProvider;
    SelectionSpeechServicing &m_elevenLabsProvider;
};
