/*
 * Builds a reply with a single assistant choice and reads recorded requests back. prompt() and
 * model() both go through body(), which parses the request anew on each call.
 */
#include "ChatCompletionsWire.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ChatCompletionsWire {

LoopbackHttpServer::Response answer(const QString &content)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    const QJsonObject reply{{QStringLiteral("id"), QStringLiteral("chatcmpl-test")},
                            {QStringLiteral("choices"), QJsonArray{choice}}};
    return LoopbackHttpServer::Response::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

QJsonObject body(const LoopbackHttpServer::Request &request)
{
    // Malformed JSON gives a null document, whose object is empty.
    return QJsonDocument::fromJson(request.body).object();
}

QString prompt(const LoopbackHttpServer::Request &request)
{
    const QJsonArray messages = body(request).value(QStringLiteral("messages")).toArray();
    // Reads the first message only. With no messages, each step falls back to an empty value and
    // the result is an empty string.
    return messages.at(0).toObject().value(QStringLiteral("content")).toString();
}

QString model(const LoopbackHttpServer::Request &request)
{
    return body(request).value(QStringLiteral("model")).toString();
}

} // namespace ChatCompletionsWire
