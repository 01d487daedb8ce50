#pragma once

#include "models/SelectionSpeechConfiguration.h"
#include "support/CancellationToken.h"

#include <QCoro/QCoroTask>
#include <QString>

// Speaks a text aloud and stops speaking. Main thread.
class SelectionSpeechServicing
{
public:
    virtual ~SelectionSpeechServicing() = default;

    // Returns once the text has been spoken to its end. Throws SelectionSpeechError, the error of
    // the network, key store or audio output, or CancellationError when stop(), a later speak()
    // or the token ended it first.
    virtual QCoro::Task<> speak(QString text, SelectionSpeechConfiguration configuration,
                                CancellationToken cancellation = CancellationToken()) = 0;
    // Stops any speech at once; nothing happens when nothing is spoken.
    virtual void stop() = 0;
};
