#pragma once

#include <QString>
#include <QUrl>

// What one check for updates came to, and the sentence that tells the user.
struct UpdateCheckResult
{
    enum class Kind {
        updateAvailable, // latestVersion and releasePage name the newer release
        upToDate,
        notConfigured, // no feed: updates come from the system's package manager
        notStarted, // not running from the installed location
        insecureFeed, // the feed address is plain http to another machine; nothing was fetched
        malformedFeed,
        failed, // no answer, or an HTTP error; detail says which
    };

    Kind kind = Kind::failed;
    QString currentVersion;
    QString latestVersion;
    QUrl releasePage;
    QString detail;

    // In the interface language (main thread).
    QString text() const;
};
