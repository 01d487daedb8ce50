#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

// A minimal download of one model file: the body is streamed into "<destination>.partial",
// which is renamed to `destination` only once the transfer is complete. Any failure removes the
// partial file and throws an Error that says why; an existing file at `destination` is only
// replaced by a complete one. Runs on the main thread.
namespace ModelFileDownload {

QCoro::Task<void> download(QUrl url, QString destination);

} // namespace ModelFileDownload
