/*
 * Turns model options into JSON and back, singly or as a list. Reading a list is all or nothing:
 * listFromJson hands each array element to fromJson and gives up at the first bad one, so a caller
 * gets either the complete list or none. What listToJson writes, listFromJson can read back.
 */
#include "models/LLMModelOption.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject LLMModelOption::toJson() const
{
    return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("displayName"), displayName},
            {QStringLiteral("supportsReasoning"), supportsReasoning},
    };
}

std::optional<LLMModelOption> LLMModelOption::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue displayName = object.value(QStringLiteral("displayName"));
    const QJsonValue supportsReasoning = object.value(QStringLiteral("supportsReasoning"));
    // A missing key reads as an undefined value, which is neither string nor bool, so absence and
    // a wrong type fail alike. An empty string passes.
    if (!id.isString() || !displayName.isString() || !supportsReasoning.isBool())
        return std::nullopt;
    return LLMModelOption{id.toString(), displayName.toString(), supportsReasoning.toBool()};
}

std::optional<QList<LLMModelOption>> LLMModelOption::listFromJson(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Empty data fails here, while "[]" passes and gives an empty list rather than none.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<LLMModelOption> options;
    for (const QJsonValue &entry : document.array()) {
        if (!entry.isObject())
            return std::nullopt;
        const std::optional<LLMModelOption> option = fromJson(entry.toObject());
        if (!option)
            return std::nullopt;
        options.append(*option);
    }
    return options;
}

QByteArray LLMModelOption::listToJson(const QList<LLMModelOption> &options)
{
    QJsonArray array;
    for (const LLMModelOption &option : options)
        array.append(option.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
