#pragma once

#include "support/Result.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace JSONRecords {

// The records of a JSON array, each decoded by `Record::fromJSON` (a Result<Record, QString>).
// Anything but an array, or one record that does not decode, fails the whole array: the stores
// never load part of a file.
template<typename Record>
Result<QList<Record>, QString> decodeArray(const QJsonValue &value)
{
    using Outcome = Result<QList<Record>, QString>;
    if (!value.isArray())
        return Outcome::failure(QStringLiteral("not a JSON array"));
    const QJsonArray array = value.toArray();
    QList<Record> records;
    records.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        auto record = Record::fromJSON(array.at(index));
        if (!record)
            return Outcome::failure(QStringLiteral("record %1: %2").arg(index).arg(record.error()));
        records.append(std::move(record).value());
    }
    return records;
}

} // namespace JSONRecords
