/*
 * Downloads a large file to disk without blocking the event loop. The coroutine sleeps in
 * ReplyWakeUp until data, the end of the reply or a poll tick wakes it, then drains the reply in
 * blocks into a uniquely named partial file. Only after the reply's error, length and content
 * checks have passed is that file renamed over the target; a failure while it is being written
 * removes it. removeStalePartials() clears what an interrupted process left behind, recognising
 * the names that partialPathFor() makes.
 */
#include "core/net/ModelDownloadClient.h"

#include "core/net/ModelDownloadError.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <coroutine>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <cerrno>

namespace {

// How often a transfer that waits for data looks at its cancellation token.
constexpr int cancellationPollMs = 50;

// Wakes the download's coroutine when the reply has news. The coroutine is resumed from the event
// loop, never from inside one of the reply's signals, so it may read, abort or delete the reply.
class ReplyWakeUp
{
public:
    // Records the news even when nobody waits, so the next wait returns at once. Several signals
    // before the queued call runs lead to one resumption.
    void signal()
    {
        m_pending = true;
        if (!m_waiting || m_scheduled)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(
                &m_context,
                [this] {
                    m_scheduled = false;
                    // The handle is taken out first, since the resumed coroutine may wait again
                    // and store a new one. Nothing here may touch a member after resume(): the
                    // coroutine may have ended and destroyed this object.
                    if (std::coroutine_handle<> waiting = std::exchange(m_waiting, nullptr))
                        waiting.resume();
                },
                Qt::QueuedConnection);
    }

    // Resumes at once when news arrived since the last wait.
    auto next()
    {
        struct Awaiter
        {
            ReplyWakeUp *wakeUp;
            bool await_ready() const noexcept { return std::exchange(wakeUp->m_pending, false); }
            void await_suspend(std::coroutine_handle<> waiting) { wakeUp->m_waiting = waiting; }
            // Clears the news that caused this wake-up; the caller looks at the reply afterwards
            // and so sees everything that came before.
            void await_resume() const noexcept { wakeUp->m_pending = false; }
        };
        return Awaiter{this};
    }

    QObject *context() { return &m_context; }

private:
    // Receiver of the queued call and of the download's connections; destroying it drops both, so
    // no wake-up reaches a finished download.
    QObject m_context;
    std::coroutine_handle<> m_waiting;
    bool m_pending = false;
    bool m_scheduled = false;
};

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

void throwIfCancelled(const CancellationToken &cancellation)
{
    if (cancellation.isCancelled())
        throw CancellationError();
}

ModelDownloadError networkFailure(const QNetworkReply &reply)
{
    // We abort only on cancellation, which is reported before this; a cancel by the network
    // layer is its transfer timeout.
    if (reply.error() == QNetworkReply::OperationCanceledError
        || reply.error() == QNetworkReply::TimeoutError)
        return ModelDownloadError::timeout();
    return ModelDownloadError::transfer(reply.errorString());
}

} // namespace

// Returns how many files were deleted. With untouchedFor at one hour, a run at 12:00 removes
// partials last modified before 11:00. The age is what spares a download still running, so it must
// exceed the longest pause between two writes.
int ModelDownloadClient::removeStalePartials(const QString &folder,
                                             std::chrono::seconds untouchedFor)
{
    // The glob below only narrows the search; this pattern requires the upper-case UUID as well,
    // so a user's own "notes.partial" stays.
    static const QRegularExpression partialName(QRegularExpression::anchoredPattern(
            QStringLiteral(".+\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"
                           "\\.partial")));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-untouchedFor.count());
    int removed = 0;
    QDirIterator entries(folder, {QStringLiteral("*.partial")}, QDir::Files | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo file(entries.next());
        if (partialName.match(file.fileName()).hasMatch() && file.lastModified() < before
            && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

QString ModelDownloadClient::partialPathFor(const QString &targetPath)
{
    // The random part lets two downloads of one target write side by side. It is upper-cased
    // because the stale-file pattern accepts no lower-case digits, and the file stays in the
    // target's folder so the final rename does not cross file systems.
    return targetPath + QLatin1Char('.')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
            + QStringLiteral(".partial");
}

QCoro::Task<QString> ModelDownloadClient::download(QUrl url, QString targetPath,
                                                   ProgressCallback onProgress,
                                                   CancellationToken cancellation)
{
    if (!url.isValid() || url.isRelative())
        throw ModelDownloadError::invalidURL();
    // A token cancelled beforehand costs no request and leaves no file.
    throwIfCancelled(cancellation);

    // Declared before the network and the reply, hence destroyed after them: their connections
    // refer to it.
    ReplyWakeUp wakeUp;
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Uncompressed, so the announced length counts the bytes that are written.
    request.setRawHeader("Accept-Encoding", "identity");
    // Limits the silence between bytes, not the whole download, so a slow but steady transfer may
    // take as long as it needs.
    request.setTransferTimeout(stalledTransferMs);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network.get(request));
    // Bounds what waits in memory while the file is written.
    reply->setReadBufferSize(16 * blockSize);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, wakeUp.context(),
                     [&wakeUp] { wakeUp.signal(); });
    QObject::connect(reply.get(), &QNetworkReply::finished, wakeUp.context(),
                     [&wakeUp] { wakeUp.signal(); });
    QTimer cancellationPoll;
    cancellationPoll.setInterval(cancellationPollMs);
    QObject::connect(&cancellationPoll, &QTimer::timeout, wakeUp.context(),
                     [&wakeUp] { wakeUp.signal(); });
    cancellationPoll.start();

    // The headers are in once the body begins or the reply ends.
    while (reply->bytesAvailable() == 0 && !reply->isFinished()) {
        co_await wakeUp.next();
        throwIfCancelled(cancellation);
    }

    QDir().mkpath(QFileInfo(targetPath).absolutePath()); // a failure shows at the file's creation

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked before the reply's error, so a 404 is reported by its status and not as a general
    // transfer failure.
    if (statusAttribute.isValid()) {
        const int status = statusAttribute.toInt();
        if (status < 200 || status > 299)
            throw ModelDownloadError::httpStatus(status);
    }
    if (reply->isFinished() && reply->error() != QNetworkReply::NoError)
        throw networkFailure(*reply);

    // A missing or zero length reads as 0 and leaves expected empty; progress then has no fraction
    // and the length check is skipped.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const std::optional<qint64> expected =
            announced >= 1 ? std::optional<qint64>(announced) : std::nullopt;
    QElapsedTimer sinceReport;
    sinceReport.start();

    const QString partialPath = partialPathFor(targetPath);
    QFile partial(partialPath);
    // NewOnly refuses a file that already exists. This stays outside the try block, whose handler
    // deletes the partial path.
    if (!partial.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ModelDownloadError::fileCreate(partial.errorString());

    try {
        std::vector<char> buffer(blockSize);
        qsizetype filled = 0;
        qint64 received = 0;
        // Empties the buffer into the file; a short write counts as a failure, and an empty buffer
        // writes nothing.
        const auto writeBuffer = [&] {
            if (filled > 0 && partial.write(buffer.data(), filled) != filled)
                throw ModelDownloadError::fileWrite(partial.errorString());
            filled = 0;
        };
        const QString filename = QFileInfo(targetPath).fileName();

        for (;;) {
            throwIfCancelled(cancellation);
            // Sampled before draining: the loop ends only when the reply had finished and its
            // buffer is empty. A reply that finishes later signals again and gets another round.
            const bool finished = reply->isFinished();
            while (reply->bytesAvailable() > 0) {
                // Appends behind the bytes already held and asks for no more than the block has
                // room for. received therefore runs ahead of what is on disk by up to one block.
                const qint64 read = reply->read(buffer.data() + filled, blockSize - filled);
                if (read <= 0)
                    break;
                filled += read;
                received += read;
                if (filled >= blockSize)
                    writeBuffer();
            }
            // With 50 of 200 bytes the fraction is 0.25; the second value is in units of 1048576
            // bytes, so 3145728 bytes give 3.0. A transfer shorter than the interval reports
            // nothing, and no closing report follows.
            if (onProgress && sinceReport.elapsed() > reportIntervalMs) {
                onProgress(ModelDownloadProgress{
                        expected ? std::optional<double>(double(received) / double(*expected))
                                 : std::nullopt,
                        double(received) / 1048576.0, filename});
                // The callback may itself have cancelled the token.
                throwIfCancelled(cancellation);
                sinceReport.restart();
            }
            if (finished && reply->bytesAvailable() == 0)
                break;
            co_await wakeUp.next();
        }
        cancellationPoll.stop();

        const ModelDownloadError failure = networkFailure(*reply);
        // A time-out goes first because a stalled transfer is also short and would otherwise be
        // reported as incomplete. With 1000 bytes announced and 600 received, other broken
        // connections end as incompleteBody(600, 1000).
        if (reply->error() != QNetworkReply::NoError
            && failure.errorCase() == ModelDownloadError::Case::timeout)
            throw failure;
        // A connection that closed early says so in the user's language.
        if (expected && received != *expected)
            throw ModelDownloadError::incompleteBody(received, *expected);
        if (reply->error() != QNetworkReply::NoError)
            throw failure;
        if (received == 0)
            throw ModelDownloadError::emptyBody();
        // Writes the last, partly filled block, which the loop leaves in memory.
        writeBuffer();
        // Pushes QFile's own buffer out while an error, such as a full disk, can still stop the
        // rename.
        if (!partial.flush())
            throw ModelDownloadError::fileWrite(partial.errorString());
        partial.close();
        // rename(2) replaces an existing target in one step: until here the old file is intact,
        // and a reader never sees half a model.
        if (std::rename(QFile::encodeName(partialPath).constData(),
                        QFile::encodeName(targetPath).constData())
            != 0)
            throw ModelDownloadError::fileWrite(QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        // Runs for cancellation, transfer and file errors and anything the callback throws. The
        // file is closed before removal, and the rethrow passes on the original exception.
        partial.close();
        QFile::remove(partialPath);
        throw;
    }
    co_return targetPath;
}
