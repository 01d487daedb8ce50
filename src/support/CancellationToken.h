#pragma once

#include "support/Error.h"

#include <atomic>
#include <memory>

// Lets the caller of a long operation ask it to stop. Copies share one flag; the operation checks
// it between its steps and throws CancellationError when it is set. A default-constructed token can
// still be cancelled through its copies. Safe to use from any thread.
class CancellationToken
{
public:
    CancellationToken();

    void cancel();
    bool isCancelled() const;

private:
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

// Thrown by an operation that stopped because its token was cancelled.
class CancellationError : public Error
{
public:
    QString userText() const override;
    QString developerText() const override;
};
