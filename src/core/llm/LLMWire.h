#pragma once

#include "models/LLMTask.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

// What the HTTP language-model backends share on the wire.
namespace LLMWire {

// 2048 for a cleanup, 8192 for the longer answers of improve and agent.
int maxTokens(LLMTask task);

// The body as a JSON value; none, with the parser's description in `failure`, when it is no JSON.
std::optional<QJsonValue> parse(const QByteArray &body, QString &failure);

// The message of an error body {"error": {"message": text}}; none when the body is not one.
std::optional<QString> errorMessage(const QByteArray &body);

} // namespace LLMWire
