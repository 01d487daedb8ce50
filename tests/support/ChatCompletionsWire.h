#pragma once

#include "LoopbackHttpServer.h"

#include <QJsonObject>
#include <QString>

// The chat-completions exchange as a loopback server sees it: an answer in the shape Groq,
// OpenAI-compatible servers and Ollama send, and what a recorded request asked.
namespace ChatCompletionsWire {

LoopbackHttpServer::Response answer(const QString &content);
// The request's JSON body; empty when it is none.
QJsonObject body(const LoopbackHttpServer::Request &request);
// The content of the request's one user message.
QString prompt(const LoopbackHttpServer::Request &request);
QString model(const LoopbackHttpServer::Request &request);

} // namespace ChatCompletionsWire
