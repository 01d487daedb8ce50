/*
 * Finds recordings left in the private temporary folder, has them transcribed one after another
 * and stores the recognised text as new entries. pendingRecordingURLs() picks the files;
 * recoverPendingRecordings() passes each to the pipeline under a second name made by handOver(). A
 * recording is deleted once recognition has answered, be it with text or with the finding that
 * there is none; after another failure it stays for a later run. Old second names must be cleared
 * before the first hand-over, because the clean-up matches by prefix and would also take one in
 * use.
 */
#include "core/dictation/CrashRecoveryService.h"

#include "core/stt/STTPipeline.h"
#include "models/STTError.h"
#include "storage/TranscriptionStore.h"
#include "support/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRecovery, "Vexlo.recovery")

namespace {

// The two prefixes must not overlap: the search would take second names for recordings, and the
// clean-up would delete recordings.
const QString recordingPrefix = QStringLiteral("vexlo-recording-");
// What the recogniser is handed: a second name of the recording, which it deletes when done.
const QString recoveryPrefix = QStringLiteral("vexlo-recovery-");

// lstat() does not follow links, so a symbolic link fails the regular-file test instead of passing
// for its target. A vanished path or another user's file also gives none.
std::optional<struct stat> ownRegularFile(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return std::nullopt;
    return status;
}

// The destination stays open and belongs to the caller. On failure it may hold part of the data,
// which the caller has to discard.
bool copyInto(const QString &source, int destination)
{
    const int input =
            ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (input < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t read = ::read(input, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) {
            // Zero from read() is the end of the file and counts as success; a negative result is
            // an error.
            ok = read == 0;
            break;
        }
        for (ssize_t offset = 0; offset < read;) {
            const ssize_t written = ::write(destination, buffer + offset, size_t(read - offset));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                ok = false;
                break;
            }
            offset += written;
        }
        // The break after a failed write leaves just the inner loop, so the outer one has to be
        // ended here.
        if (!ok)
            break;
    }
    ::close(input);
    return ok;
}

// A hard link to the recording (a private copy where the file system has none), so that the
// recogniser may delete what it is given while the recording itself stays until it is safe.
Result<QString, QString> handOver(const QString &recording, const PrivateTemporaryFolder &folder)
{
    const QString name = recoveryPrefix
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav");
    const QString path = folder.filePath(name);
    // Both names share the same data, so removing one leaves the other intact. Any failure of
    // link(), whatever its cause, leads to the copy.
    if (::link(QFile::encodeName(recording).constData(), QFile::encodeName(path).constData()) == 0)
        return path;
    const Result<int, QString> created = folder.createFile(name);
    if (!created)
        return Result<QString, QString>::failure(created.error());
    // The descriptor is closed before the result is looked at, so it is released on both paths.
    const bool copied = copyInto(recording, created.value());
    ::close(created.value());
    if (!copied) {
        QFile::remove(path);
        return Result<QString, QString>::failure(QStringLiteral("the copy failed"));
    }
    return path;
}

// Second names left by a crash during an earlier recovery; their recordings are still there.
void removeStaleHandOvers(const PrivateTemporaryFolder &folder)
{
    const QDir directory(folder.path());
    for (const QString &name :
         directory.entryList({recoveryPrefix + QLatin1Char('*')}, QDir::Files | QDir::NoSymLinks)) {
        const QString path = directory.filePath(name);
        if (ownRegularFile(path))
            QFile::remove(path);
    }
}

} // namespace

QStringList CrashRecoveryService::pendingRecordingURLs(const QDateTime &now,
                                                       const PrivateTemporaryFolder &folder)
{
    if (!folder.ensure())
        return {};
    const QDir directory(folder.path());
    QStringList names = directory.entryList({recordingPrefix + QLatin1Char('*')},
                                            QDir::Files | QDir::NoSymLinks);
    // Sorted by name, which is also the order in which the recordings are recovered.
    std::sort(names.begin(), names.end());

    QStringList pending;
    for (const QString &name : std::as_const(names)) {
        // QDir matches name filters without regard to case by default; this exact test drops a
        // name such as "Vexlo-Recording-1.wav".
        if (!name.startsWith(recordingPrefix))
            continue;
        const QString path = directory.filePath(name);
        const std::optional<struct stat> status = ownRegularFile(path);
        if (!status || status->st_size < minimumFileSize)
            continue;
        const qint64 modifiedMs =
                qint64(status->st_mtim.tv_sec) * 1000 + status->st_mtim.tv_nsec / 1000000;
        // The age must exceed the minimum: a file exactly that old is skipped, as is one dated in
        // the future, whose age is negative. This passes over a recording that may still be
        // growing.
        if (now.toMSecsSinceEpoch() - modifiedMs
            <= std::chrono::duration_cast<std::chrono::milliseconds>(minimumAge).count())
            continue;
        pending.append(path);
    }
    return pending;
}

qint64 CrashRecoveryService::wordCount(const QString &text)
{
    // Only the space character separates words: "a  b" counts 2, and so does "a b\nc", since a
    // line break does not split.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

// The pipeline and the store are held by reference across the suspension, so both must outlive the
// task; settings and folder are the coroutine's own copies.
QCoro::Task<> CrashRecoveryService::recoverPendingRecordings(STTPipeline &pipeline,
                                                             TranscriptionStore &transcriptionStore,
                                                             SpeechSettings settings,
                                                             PrivateTemporaryFolder folder)
{
    const QStringList recordings = pendingRecordingURLs(QDateTime::currentDateTimeUtc(), folder);
    if (recordings.isEmpty())
        co_return;
    removeStaleHandOvers(folder);
    Log::info(lcRecovery,
              QString::number(recordings.size()) + QStringLiteral(" pending recording(s) gefunden"));

    for (const QString &recording : recordings) {
        const QString name = QFileInfo(recording).fileName();
        const Result<QString, QString> handedOver = handOver(recording, folder);
        if (!handedOver) {
            Log::info(lcRecovery,
                      QStringLiteral("cannot hand over ") + name + QStringLiteral(": ")
                              + handedOver.error());
            continue;
        }

        QString text;
        // Decides whether the recording may be deleted. The exceptions are caught inside the loop,
        // so one failed recording does not stop those after it.
        bool answered = true;
        try {
            text = co_await pipeline.transcribe(handedOver.value());
        } catch (const Error &error) {
            Log::info(lcRecovery,
                      QStringLiteral("transcribe failed for ") + name + QStringLiteral(": ")
                              + error.userText());
            // Recognition that heard nothing has answered; anything else may work next time.
            const auto *sttError = dynamic_cast<const STTError *>(&error);
            // For an empty transcription the text stays empty: no entry is added below, yet the
            // recording is removed. An error of another type makes the cast null and keeps the
            // recording.
            answered = sttError && sttError->errorCase() == STTError::Case::transcriptionEmpty;
        } catch (const std::exception &error) {
            Log::info(lcRecovery,
                      QStringLiteral("transcribe failed for ") + name + QStringLiteral(": ")
                              + QString::fromLocal8Bit(error.what()));
            answered = false;
        }
        // The recogniser may have deleted this name already; remove() then merely returns false.
        QFile::remove(handedOver.value());
        if (!answered)
            continue;

        if (!text.trimmed().isEmpty()) {
            TranscriptionEntry entry;
            entry.id = QUuid::createUuid();
            // The mark goes into the shown text alone: "hallo welt" becomes "[wiederhergestellt]
            // hallo welt", while rawText stays unmarked and the word count is 2.
            entry.text = QStringLiteral("[wiederhergestellt] ") + text;
            entry.rawText = text;
            entry.timestamp = QDateTime::currentDateTimeUtc();
            entry.appName = QStringLiteral("Recovery");
            entry.language = settings.language();
            entry.wordCount = wordCount(text);
            entry.durationMs = 0;
            transcriptionStore.add(entry);
        }
        // Deleted only after the entry was added: a crash in between leads to a second entry on
        // the next run, not to a lost dictation.
        QFile::remove(recording);
    }
}
