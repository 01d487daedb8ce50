/*
 * Streams a network reply into a partial file, judges the result once at the end and renames the
 * file if nothing went wrong. Problems before the request throw at once. Later ones are gathered
 * in `reason`, so that a single place removes the partial file and throws.
 */
#include "core/ModelFileDownload.h"

#include "support/Error.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

#include <cstdio>

namespace ModelFileDownload {

namespace {

constexpr int stalledTransferMilliseconds = 60'000;

TextError failure(const QUrl &url, const QString &reason)
{
    return TextError(QStringLiteral("%1 could not be downloaded: %2").arg(url.fileName(), reason));
}

} // namespace

// The arguments are taken by value because the coroutine outlives the caller's expression while it
// waits.
QCoro::Task<void> download(QUrl url, QString destination)
{
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
        throw failure(url, QStringLiteral("the folder for %1 cannot be created").arg(destination));

    const QString partialPath = destination + QStringLiteral(".partial");
    QFile partial(partialPath);
    if (!partial.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failure(url, partial.errorString());

    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // This limits the time without progress, not the whole download, so a slow transfer that keeps
    // moving is not aborted.
    request.setTransferTimeout(stalledTransferMilliseconds);
    std::unique_ptr<QNetworkReply> reply(network.get(request));

    bool writeFailed = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        const QByteArray bytes = reply->readAll();
        // After one failed write nothing more is written, but the reply is still read to its end.
        if (!writeFailed && partial.write(bytes) != bytes.size())
            writeFailed = true;
    });
    // A reply that has already finished would not emit the signal again, and the wait would never
    // end.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    // Picks up bytes that no readyRead handler has taken, before the size is checked.
    const QByteArray rest = reply->readAll();
    if (!writeFailed && partial.write(rest) != rest.size())
        writeFailed = true;

    QString reason;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // The order matters: a network error explains more than a short file does, and flush() must
    // run before the size is compared. With 1000 bytes announced and 900 written, the reason
    // becomes "the transfer ended after 900 of 1000 bytes".
    if (reply->error() != QNetworkReply::NoError)
        reason = reply->errorString();
    else if (status < 200 || status > 299)
        reason = QStringLiteral("HTTP status %1").arg(status);
    else if (writeFailed || !partial.flush())
        reason = partial.errorString();
    else if (announced.isValid() && announced.toLongLong() != partial.size())
        reason = QStringLiteral("the transfer ended after %1 of %2 bytes")
                         .arg(partial.size())
                         .arg(announced.toLongLong());
    else if (partial.size() == 0)
        reason = QStringLiteral("the server sent an empty file");
    partial.close();

    // rename(2) replaces an existing file in one step, so a reader never sees half a model.
    if (reason.isEmpty()
        && std::rename(QFile::encodeName(partialPath).constData(),
                       QFile::encodeName(destination).constData())
                != 0)
        reason = QStringLiteral("the file cannot be moved into place");
    // A failed rename ends here too, with the old destination file still in place.
    if (!reason.isEmpty()) {
        QFile::remove(partialPath);
        throw failure(url, reason);
    }
}

} // namespace ModelFileDownload
