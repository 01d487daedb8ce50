#pragma once

#include "core/net/ModelDownloadProgress.h"
#include "support/CancellationToken.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

// Fetches one model file with a plain GET and writes it to a given path.
//
// The body streams into "<target>.<UUID>.partial" beside the target, written in blocks of 64 KiB;
// only when the whole body has arrived does that file replace the target, in one rename, so a
// failure or cancellation at any point leaves the old target as it was and no partial file
// behind. When the server announced a length, a body of any other length fails; so does an empty
// body, since no model file is empty.
//
// Progress goes to the callback at most once per 0.2 s (never at the end: the returned path says
// the file is complete); the transfer waits for each call. The download runs on the calling
// thread's event loop and never blocks it. Cancelling the token ends it with CancellationError.
// Other failures throw ModelDownloadError.
class ModelDownloadClient
{
public:
    using ProgressCallback = std::function<void(const ModelDownloadProgress &)>;

    static constexpr qsizetype blockSize = 65536;
    static constexpr int reportIntervalMs = 200;
    // A server that sends nothing for this long fails the download.
    static constexpr int stalledTransferMs = 60 * 1000;

    ModelDownloadClient() = delete;

    // Returns targetPath once the file is in place. The folder of the target is created when
    // missing.
    static QCoro::Task<QString> download(QUrl url, QString targetPath,
                                         ProgressCallback onProgress = {},
                                         CancellationToken cancellation = {});

    // A fresh partial path for the target: the target's path, ".", an upper-case UUID, ".partial".
    static QString partialPathFor(const QString &targetPath);

    // A partial file untouched for this long belongs to no running download.
    static constexpr std::chrono::minutes stalePartialAge{15};

    // Removes partial files named that way (the model converter names its own alike) that a crash
    // left anywhere below the folder, once untouched for `untouchedFor`. Blocks; gives the number
    // removed. Symbolic links are not followed.
    static int removeStalePartials(const QString &folder,
                                   std::chrono::seconds untouchedFor = stalePartialAge);
};
