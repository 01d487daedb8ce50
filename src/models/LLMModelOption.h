#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One model a provider offers, as the model pickers list it. Stored in lists as JSON objects with
// exactly the keys "id", "displayName" and "supportsReasoning".
struct LLMModelOption
{
    QString id;
    QString displayName;
    bool supportsReasoning = false;

    bool operator==(const LLMModelOption &other) const = default;

    QJsonObject toJson() const;
    // All three keys are required, with their types.
    static std::optional<LLMModelOption> fromJson(const QJsonObject &object);

    // A JSON array of options; none when the data is not such an array or any entry is not an option.
    static std::optional<QList<LLMModelOption>> listFromJson(const QByteArray &data);
    static QByteArray listToJson(const QList<LLMModelOption> &options);
};
