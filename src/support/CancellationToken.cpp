/*
 * Implements a stop flag shared by a token's copies, which nothing resets once set, and the texts
 * of the matching error.
 */
#include "support/CancellationToken.h"

CancellationToken::CancellationToken() : m_cancelled(std::make_shared<std::atomic_bool>(false)) { }

void CancellationToken::cancel()
{
    m_cancelled->store(true);
}

bool CancellationToken::isCancelled() const
{
    return m_cancelled->load();
}

QString CancellationError::userText() const
{
    return QStringLiteral("Vorgang abgebrochen");
}

QString CancellationError::developerText() const
{
    return QStringLiteral("cancelled");
}
