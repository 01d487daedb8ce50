/*
 * Sends a prompt to a chat-completions endpoint and takes the answer text out of the reply. run()
 * checks the model, prepares the request and both unreachable texts, then waits once; a status
 * other than 200 goes through httpError and the rest through replyContent. Decoding problems
 * travel as a failure string until replyContent turns them into an LLMError.
 */
#include "core/llm/OpenAICompatibleBackend.h"

#include "core/llm/LLMHttpExchange.h"
#include "core/llm/LLMWire.h"
#include "models/LLMError.h"
#include "support/JSONObjectReader.h"

#include <QJsonArray>

namespace {

// The content of the first choice; every choice must decode. Empty choices: none.
std::optional<QString> firstChoiceContent(const QJsonValue &document, QString &failure)
{
    JSONObjectReader response(document);
    const QJsonArray choices = response.array(QStringLiteral("choices"));
    if (!response.ok()) {
        failure = response.failure();
        return std::nullopt;
    }
    QString first;
    for (qsizetype index = 0; index < choices.size(); ++index) {
        JSONObjectReader choice(choices.at(index));
        JSONObjectReader message(choice.object(QStringLiteral("message")));
        // The value is dropped; the read is there so that a problem with the role can show in
        // message.failure() below.
        message.string(QStringLiteral("role"));
        const QString content = message.string(QStringLiteral("content"));
        // The choice's own failure goes first because message was read out of it, so a fault there
        // is the earlier cause.
        const QString why = !choice.ok() ? choice.failure() : message.failure();
        if (!why.isEmpty()) {
            // A fault in the second choice reads "choices[1]: ...". The reason is filled in last,
            // so a percent sign in it is not taken for a placeholder.
            failure = QStringLiteral("choices[%1]: %2").arg(index).arg(why);
            return std::nullopt;
        }
        if (index == 0)
            first = content;
    }
    // An empty array has decoded properly, so it leaves as an exception of its own and not through
    // failure, which replyContent would word as an undecodable answer.
    if (choices.isEmpty())
        throw LLMError::emptyResponse();
    return first;
}

// The status is judged before the body: 401, 403 and 429 get a fixed text whatever the server
// wrote. Other statuses prefer the server's own message and fall back on the number, as in "Groq
// HTTP 500".
LLMError httpError(const QString &providerName, int status, const QByteArray &body)
{
    if (status == 401 || status == 403)
        return LLMError::providerNotAvailable(
                providerName + QStringLiteral(": API-Key ungültig oder abgelaufen."));
    if (status == 429)
        return LLMError::processFailed(providerName
                                       + QStringLiteral(": Rate-Limit erreicht — kurz warten."));
    if (const std::optional<QString> message = LLMWire::errorMessage(body))
        return LLMError::processFailed(providerName + QStringLiteral(": ") + *message);
    return LLMError::processFailed(providerName + QStringLiteral(" HTTP ")
                                   + QString::number(status));
}

} // namespace

OpenAICompatibleBackend::OpenAICompatibleBackend(QNetworkAccessManager &network, QUrl endpoint,
                                                 std::optional<QString> apiKey,
                                                 QString providerName)
    : m_network(&network), m_endpoint(std::move(endpoint)), m_apiKey(std::move(apiKey)),
      m_providerName(std::move(providerName))
{ }

QJsonObject OpenAICompatibleBackend::requestBody(const QString &prompt,
                                                 const LLMTaskSelection &selection)
{
    QJsonObject body{
            {QStringLiteral("model"), selection.model},
            {QStringLiteral("messages"),
             QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), prompt}}}},
            {QStringLiteral("temperature"), 0.2},
            {QStringLiteral("max_tokens"), LLMWire::maxTokens(selection.task)},
    };
    // Without an effort the key is left out altogether, not sent as null or as an empty string.
    if (const std::optional<QString> effort = selection.reasoningEffort())
        body.insert(QStringLiteral("reasoning_effort"), *effort);
    return body;
}

QCoro::Task<QString> OpenAICompatibleBackend::run(QString prompt, LLMTaskSelection selection,
                                                  CancellationToken cancellation)
{
    // Copied, so the request does not depend on the backend value after its first wait.
    QNetworkAccessManager *const network = m_network;
    const QUrl endpoint = m_endpoint;
    const QString providerName = m_providerName;

    // Tested before anything is sent, so a missing model costs no request. Trimming serves the
    // test alone; the body carries the model name as it was given.
    if (selection.model.trimmed().isEmpty())
        throw LLMError::providerNotAvailable(
                providerName
                + QStringLiteral(": Kein Modell gewählt — in den KI-Einstellungen auswählen."));

    QNetworkRequest request(endpoint);
    // The key is read from the member and not copied, which holds because this line runs before
    // the first wait.
    if (m_apiKey && !m_apiKey->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_apiKey->toUtf8());
    // Both texts are made ahead of the request, because the exchange picks between them when no
    // connection comes about.
    const LLMHttpExchange::ReachabilityErrors errors{
            LLMError::providerNotAvailable(QStringLiteral("Keine Internet-Verbindung — ")
                                           + providerName
                                           + QStringLiteral(" braucht Online-Zugriff.")),
            LLMError::providerNotAvailable(
                    providerName
                    + QStringLiteral(" ist unter ")
                    // The error is shown and logged: no user name, password or query in it.
                    + endpoint.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery
                                        | QUrl::FullyEncoded)
                    + QStringLiteral(" nicht erreichbar."))};
    // Named locals: g++ 12 corrupts memory with braced temporaries in a co_await expression.
    const QJsonObject body = requestBody(prompt, selection);
    const LLMHttpExchange::Reply reply = co_await LLMHttpExchange::post(
            network, request, body, selection.timeoutSeconds(), cancellation, errors);
    // Any status but 200 is an error, other 2xx codes included. A reply that carries no status
    // goes on to the decoding.
    if (reply.status && *reply.status != 200)
        throw httpError(providerName, *reply.status, reply.body);
    co_return replyContent(reply.body, providerName);
}

QString OpenAICompatibleBackend::replyContent(const QByteArray &body, const QString &providerName)
{
    // Shared by both steps: when the parse fails the second step is skipped, so the parser's
    // description survives into the error text.
    QString failure;
    const std::optional<QJsonValue> document = LLMWire::parse(body, failure);
    const std::optional<QString> content =
            document ? firstChoiceContent(*document, failure) : std::nullopt;
    if (!content)
        throw LLMError::processFailed(providerName + QStringLiteral("-Antwort nicht dekodierbar: ")
                                      + failure);
    // An empty content string still counts as content and is returned as such.
    return *content;
}
