#pragma once

#include "support/JSONValue.h"
#include "support/Result.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One finished dictation in the history, and one element of "history.json".
//
// Its JSON object lists "id", "text", "rawText", "timestamp", "appName", "language",
// "wordCount", "durationMs" in that order; "rawText" and "appName" only when present. Nothing
// changes an entry after it was made; `id` is fixed at creation.
struct TranscriptionEntry
{
    QUuid id;
    QString text; // as delivered
    std::optional<QString> rawText; // recognised text before clean-up, when kept
    QDateTime timestamp; // end of the dictation; whole seconds once written
    std::optional<QString> appName; // frontmost application, when it has a name
    QString language;
    qint64 wordCount = 0;
    qint64 durationMs = 0;

    JSONValue toJSON() const;
    // By key, in any order, other keys ignored, no defaults; the failure names the bad key.
    static Result<TranscriptionEntry, QString> fromJSON(const QJsonValue &value);
};

// Words dictated on one calendar day; `day` is the start of that day.
struct DailyWordCount
{
    QDateTime day;
    qint64 words = 0;
};

// Words dictated in one calendar week; `weekStart` is the start of its first day.
struct WeeklyWordCount
{
    QDateTime weekStart;
    qint64 words = 0;
};
