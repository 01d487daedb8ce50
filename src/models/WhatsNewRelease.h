#pragma once

#include <QList>
#include <QString>
#include <QUuid>

// One row of a release's notes; the texts are localisation keys.
struct WhatsNewItem
{
    QUuid id; // tells the rows apart while they are shown; never stored
    QString systemImage;
    QString titleKey;
    QString textKey;

    friend bool operator==(const WhatsNewItem &, const WhatsNewItem &) = default;
};

// The notes of one release, shown once by the What's New window after an update.
struct WhatsNewRelease
{
    QString version; // the marketing version, exactly as the build reports it
    QString headlineKey;
    QList<WhatsNewItem> items;

    friend bool operator==(const WhatsNewRelease &, const WhatsNewRelease &) = default;
};
