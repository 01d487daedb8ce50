/*
 * Sets the answer length for a task and reads JSON bodies, with errorMessage building on parse to
 * dig the text out of an error reply.
 */
#include "core/llm/LLMWire.h"

#include "support/JSONObjectReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace LLMWire {

int maxTokens(LLMTask task)
{
    return task == LLMTask::cleanup ? 2048 : 8192;
}

std::optional<QJsonValue> parse(const QByteArray &body, QString &failure)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        failure = error.errorString();
        return std::nullopt;
    }
    if (document.isObject())
        return QJsonValue(document.object());
    return QJsonValue(document.array());
}

std::optional<QString> errorMessage(const QByteArray &body)
{
    QString failure;
    const std::optional<QJsonValue> document = parse(body, failure);
    // The parser's description is dropped here, since the caller has its own wording for a body it
    // cannot read.
    if (!document)
        return std::nullopt;
    JSONObjectReader errorBody(*document);
    JSONObjectReader inner(errorBody.object(QStringLiteral("error")));
    const QString message = inner.string(QStringLiteral("message"));
    // Both levels must have read well: {"error": {"message": "no credit"}} gives "no credit".
    if (!errorBody.ok() || !inner.ok())
        return std::nullopt;
    return message;
}

} // namespace LLMWire
