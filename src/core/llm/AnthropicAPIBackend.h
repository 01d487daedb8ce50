#pragma once

#include "core/llm/LLMBackend.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// The transport of the Anthropic messages API: one POST with the user's key, the reply's text
// blocks joined. Its failure texts name the provider "Claude API".
class AnthropicAPIBackend : public LLMBackend
{
public:
    static QByteArray apiVersion(); // "2023-06-01"

    // network: shared, not owned. endpoint: the complete messages URL. apiKey: sent as given.
    AnthropicAPIBackend(QNetworkAccessManager &network, QUrl endpoint, QString apiKey);

    QCoro::Task<QString> run(QString prompt, LLMTaskSelection selection,
                             CancellationToken cancellation = CancellationToken()) override;

    // model (unchecked), max_tokens, the one user message, and output_config {"effort": word}
    // only when the selection has an effort word. No temperature.
    static QJsonObject requestBody(const QString &prompt, const LLMTaskSelection &selection);
    // The joined text blocks of a successful reply's body. Throws LLMError::processFailed for a
    // body that does not decode or a refusal, LLMError::emptyResponse for no text.
    static QString replyText(const QByteArray &body);

private:
    QNetworkAccessManager *m_network;
    QUrl m_endpoint;
    QString m_apiKey;
};
