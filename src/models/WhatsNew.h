#pragma once

#include "models/WhatsNewRelease.h"

#include <QList>

#include <optional>

// The built-in release notes.
//
// Stand-in until the What's New catalogue is built: it holds no release yet, so the launch
// journey never finds notes and goes on to the dashboard.
class WhatsNew
{
public:
    WhatsNew() = delete;

    // Newest first.
    static const QList<WhatsNewRelease> &catalog();
    // The first release whose version equals the text exactly, or none.
    static std::optional<WhatsNewRelease> release(const QString &version);
};
