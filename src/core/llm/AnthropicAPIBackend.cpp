/*
 * Sends a prompt as a single user message and turns the answer into plain text or an LLMError. The
 * request body is built from the task selection, posted with the key and version headers, and the
 * reply is judged in two stages: first by its HTTP status, then by its JSON content. Building the
 * body and reading the reply are static and need no network.
 */
#include "core/llm/AnthropicAPIBackend.h"

#include "core/llm/LLMHttpExchange.h"
#include "core/llm/LLMWire.h"
#include "models/LLMError.h"
#include "support/JSONObjectReader.h"

#include <QJsonArray>

namespace {

struct DecodedReply
{
    // Stays false when the reply names no stop reason.
    bool refused = false;
    QString text; // the text blocks joined
};

// Every block must decode, whatever its type.
std::optional<DecodedReply> decodeReply(const QJsonValue &document, QString &failure)
{
    JSONObjectReader response(document);
    const QJsonArray blocks = response.array(QStringLiteral("content"));
    const std::optional<QString> stopReason =
            response.optionalString(QStringLiteral("stop_reason"));
    // One check covers both reads above; the reader keeps the failure until it is asked.
    if (!response.ok()) {
        failure = response.failure();
        return std::nullopt;
    }
    DecodedReply reply;
    reply.refused = stopReason == QStringLiteral("refusal");
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        JSONObjectReader block(blocks.at(index));
        const QString type = block.string(QStringLiteral("type"));
        const std::optional<QString> text = block.optionalString(QStringLiteral("text"));
        if (!block.ok()) {
            // The index tells which block failed: a fault in the second block is reported as
            // "content[1]: " and the reader's text.
            failure = QStringLiteral("content[%1]: %2").arg(index).arg(block.failure());
            return std::nullopt;
        }
        // Blocks of another type are skipped once they have decoded. Text is joined without a
        // separator, so "Guten " and "Tag", even with another block between them, give "Guten
        // Tag".
        if (type == QStringLiteral("text") && text)
            reply.text += *text;
    }
    return reply;
}

// The fixed texts for 401, 403 and 429 come before whatever the body says. For other statuses the
// provider's own message is used if the body has one, else the number, as in "Claude API HTTP
// 500". Only 401 and 403 count as the provider not being available.
LLMError httpError(int status, const QByteArray &body)
{
    if (status == 401 || status == 403)
        return LLMError::providerNotAvailable(
                QStringLiteral("Claude API: Key ungültig oder ohne Guthaben."));
    if (status == 429)
        return LLMError::processFailed(
                QStringLiteral("Claude API: Rate-Limit erreicht — kurz warten."));
    if (const std::optional<QString> message = LLMWire::errorMessage(body))
        return LLMError::processFailed(QStringLiteral("Claude API: ") + *message);
    return LLMError::processFailed(QStringLiteral("Claude API HTTP ") + QString::number(status));
}

} // namespace

QByteArray AnthropicAPIBackend::apiVersion()
{
    return QByteArrayLiteral("2023-06-01");
}

AnthropicAPIBackend::AnthropicAPIBackend(QNetworkAccessManager &network, QUrl endpoint,
                                         QString apiKey)
    : m_network(&network), m_endpoint(std::move(endpoint)), m_apiKey(std::move(apiKey))
{ }

QJsonObject AnthropicAPIBackend::requestBody(const QString &prompt,
                                             const LLMTaskSelection &selection)
{
    QJsonObject body{
            {QStringLiteral("model"), selection.model},
            {QStringLiteral("max_tokens"), LLMWire::maxTokens(selection.task)},
            {QStringLiteral("messages"),
             QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), prompt}}}},
    };
    // Without an effort word the key is left out altogether, not sent as null.
    if (const std::optional<QString> effort = selection.reasoningEffort())
        body.insert(QStringLiteral("output_config"),
                    QJsonObject{{QStringLiteral("effort"), *effort}});
    return body;
}

// The arguments are taken by value, so the coroutine frame keeps them for the whole exchange.
QCoro::Task<QString> AnthropicAPIBackend::run(QString prompt, LLMTaskSelection selection,
                                              CancellationToken cancellation)
{
    QNetworkRequest request(m_endpoint);
    request.setRawHeader("x-api-key", m_apiKey.toUtf8());
    request.setRawHeader("anthropic-version", apiVersion());
    // The missing connection and the unreachable host share one text here.
    const LLMError unreachable = LLMError::providerNotAvailable(
            QStringLiteral("Claude API ist nicht erreichbar — Online-Zugriff nötig."));
    // Named locals: g++ 12 corrupts memory with braced temporaries in a co_await expression.
    const LLMHttpExchange::ReachabilityErrors errors{unreachable, unreachable};
    const QJsonObject body = requestBody(prompt, selection);
    const LLMHttpExchange::Reply reply = co_await LLMHttpExchange::post(
            m_network, request, body, selection.timeoutSeconds(), cancellation, errors);
    // A reply without a status isn't rejected here; its body goes on to be decoded like that of a
    // 200.
    if (reply.status && *reply.status != 200)
        throw httpError(*reply.status, reply.body);
    co_return replyText(reply.body);
}

QString AnthropicAPIBackend::replyText(const QByteArray &body)
{
    // Filled by whichever step fails, parsing or decoding, and appended to the error text below.
    QString failure;
    const std::optional<QJsonValue> document = LLMWire::parse(body, failure);
    const std::optional<DecodedReply> decoded =
            document ? decodeReply(*document, failure) : std::nullopt;
    if (!decoded)
        throw LLMError::processFailed(QStringLiteral("Claude-API-Antwort nicht dekodierbar: ")
                                      + failure);
    // Checked before the empty text, so a refusal that carries no text is reported as a refusal
    // and not as an empty response.
    if (decoded->refused)
        throw LLMError::processFailed(QStringLiteral("Claude API hat die Anfrage abgelehnt."));
    if (decoded->text.isEmpty())
        throw LLMError::emptyResponse();
    return decoded->text;
}
