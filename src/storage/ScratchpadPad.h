#pragma once

#include "support/JSONValue.h"
#include "support/Result.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

// One earlier content of a pad: its text and when that text had been written.
struct ScratchpadVersion
{
    QUuid id;
    QDateTime savedAt;
    QString content;

    JSONValue toJSON() const;
    static Result<ScratchpadVersion, QString> fromJSON(const QJsonValue &value);

    friend bool operator==(const ScratchpadVersion &, const ScratchpadVersion &) = default;
};

// One note of the scratchpad: a title, its text and its earlier texts, newest first.
struct ScratchpadPad
{
    QUuid id;
    QString title;
    QString content;
    QDateTime createdAt;
    QDateTime updatedAt; // last change of the content; a rename leaves it alone
    QList<ScratchpadVersion> versions;

    JSONValue toJSON() const;
    static Result<ScratchpadPad, QString> fromJSON(const QJsonValue &value);

    friend bool operator==(const ScratchpadPad &, const ScratchpadPad &) = default;
};

Q_DECLARE_METATYPE(ScratchpadPad)
