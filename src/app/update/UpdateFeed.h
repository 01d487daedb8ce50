#pragma once

#include <QByteArray>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

// The update feed: one small JSON object naming the newest release,
//
//     {"version": "1.2.0", "releasePage": "https://example.org/vexlo/releases/1.2.0"}
//
// "version" is dotted decimal numbers and nothing else; "releasePage" an https address, which the
// user may open in the browser. Other members are ignored. The feed only informs: nothing is
// downloaded or run from it.
struct UpdateFeed
{
    QVersionNumber version;
    QUrl releasePage;

    // None for anything that is not such an object.
    static std::optional<UpdateFeed> parse(const QByteArray &json);
};
