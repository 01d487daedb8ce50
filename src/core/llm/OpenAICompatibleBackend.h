#pragma once

#include "core/llm/LLMBackend.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

// The chat-completions transport, used for Groq, any OpenAI-compatible server and a local Ollama
// server: one POST with the prompt as the single user message, the first choice's content back.
class OpenAICompatibleBackend : public LLMBackend
{
public:
    // network: shared, not owned, used on its own thread. endpoint: the complete chat-completions
    // URL. apiKey: none (or empty) sends no Authorization header; a key is sent exactly as given.
    // providerName: the provider's display name, which every failure text carries.
    OpenAICompatibleBackend(QNetworkAccessManager &network, QUrl endpoint,
                            std::optional<QString> apiKey, QString providerName);

    QCoro::Task<QString> run(QString prompt, LLMTaskSelection selection,
                             CancellationToken cancellation = CancellationToken()) override;

    // The request body: model, the one user message, temperature 0.2, max_tokens 2048 for
    // cleanup and 8192 otherwise, and reasoning_effort only when the selection has a word.
    static QJsonObject requestBody(const QString &prompt, const LLMTaskSelection &selection);
    // The first choice's content of a successful reply's body. Throws LLMError::emptyResponse
    // without choices and LLMError::processFailed, naming the provider, for a body that does not
    // decode.
    static QString replyContent(const QByteArray &body, const QString &providerName);

private:
    QNetworkAccessManager *m_network;
    QUrl m_endpoint;
    std::optional<QString> m_apiKey;
    QString m_providerName;
};
