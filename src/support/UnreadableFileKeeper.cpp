/*
 * Reads a JSON array and remembers the path of a file that exists but cannot be used; that path is
 * the whole pending state. prepareWrite() then renames or copies the file aside before the caller
 * may write, and clears the path so that later writes pass straight through. When neither works
 * the path stays set, so the next write tries again.
 */
#include "support/UnreadableFileKeeper.h"

#include "support/JSONFile.h"
#include "support/Logging.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

UnreadableFileKeeper::UnreadableFileKeeper(const QLoggingCategory &category) : m_category(category)
{ }

std::optional<QJsonArray> UnreadableFileKeeper::readArray(const QString &path)
{
    const auto read = JSONFile::read(path);
    if (!read) {
        // A missing file has no bytes to lose, so it is not marked and the first write goes ahead.
        if (read.error().kind() != JSONFileError::Kind::Missing)
            markUnreadable(path, read.error().detail());
        return std::nullopt;
    }
    if (!read.value().isArray()) {
        markUnreadable(path, QStringLiteral("not an array"));
        return std::nullopt;
    }
    return read.value().toArray();
}

void UnreadableFileKeeper::markUnreadable(const QString &path, const QString &reason)
{
    m_path = path;
    m_reason = reason;
    // Each new mark may log one failure of its own.
    m_reportedFailure = false;
}

bool UnreadableFileKeeper::prepareWrite()
{
    if (m_path.isEmpty())
        return true;
    if (!QFileInfo::exists(m_path)) {
        // Gone meanwhile: nothing left to overwrite.
        m_path.clear();
        return true;
    }

    const QString stem = m_path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = stem;
    // The time stamp is exact only to the second, so a second file kept aside within it gets "-2"
    // at the end, the next "-3".
    for (int attempt = 2; QFileInfo::exists(target); ++attempt)
        target = stem + QLatin1Char('-') + QString::number(attempt);

    // A rename keeps the bytes even when the file itself cannot be opened; a copy is the fallback
    // for a folder that allows no rename.
    QFile file(m_path);
    // After the copy the original is still in place, and the caller's write may then replace it.
    if (file.rename(target) || QFile::copy(m_path, target)) {
        const QString name = QFileInfo(m_path).fileName();
        Log::warning(m_category,
                     QStringLiteral("%1 could not be read (%2); kept it aside as %3")
                             .arg(name, m_reason, QFileInfo(target).fileName()));
        m_keptPath = target;
        m_path.clear();
        return true;
    }
    if (!m_reportedFailure) {
        Log::warning(
                m_category,
                QStringLiteral(
                        "%1 could not be read and could not be kept aside (%2); not overwriting it")
                        .arg(QFileInfo(m_path).fileName(), file.errorString()));
        // The move is tried again at each write, but its failure is logged once per mark.
        m_reportedFailure = true;
    }
    return false;
}
