#pragma once

#include "models/LLMTaskSelection.h"
#include "support/CancellationToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

// One transport to a language model: a prompt goes in, the model's answer comes out. A backend
// holds only its configuration and is built afresh for every request.
//
// run() returns the answer untrimmed and unjudged (the caller trims it and reports an empty one)
// and throws LLMError, whose text names the provider. The backend must stay alive until run()
// has finished. Cancelling the token stops the request; it then fails with
// LLMError::processFailed.
class LLMBackend
{
public:
    virtual ~LLMBackend() = default;

    virtual QCoro::Task<QString> run(QString prompt, LLMTaskSelection selection,
                                     CancellationToken cancellation = CancellationToken()) = 0;
};
