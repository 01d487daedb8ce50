#pragma once

#include "models/WhatsNewRelease.h"

#include <QList>

#include <optional>

// The built-in release notes: constant data, built once per process on first use (the item ids
// are made then, so they stay the same for the life of the process).
class WhatsNew
{
public:
    WhatsNew() = delete;

    // Newest first.
    static const QList<WhatsNewRelease> &catalog();
    // The first release whose version equals the text exactly (no trimming, no numeric or
    // nearest match), or none.
    static std::optional<WhatsNewRelease> release(const QString &version);
};
