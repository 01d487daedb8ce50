#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Runs <build>/bin/uishot for one component and reads back what it made: the PNG, the dump of
// the named items and what it printed.
class UiShot
{
public:
    struct Result
    {
        int exitCode = -1;
        QString errorOutput;
        QImage image;
        QJsonArray items;

        // The dumped item of that objectName; empty when there is none.
        QJsonObject item(const QString &objectName) const;
        bool hasItem(const QString &objectName) const { return !item(objectName).isEmpty(); }
    };

    static QString program();
    // `uishot COMPONENT --out <temp>.png --dump <temp>.json OPTIONS…`; waits for it to end.
    static Result run(const QString &component, const QStringList &options = {});
};
