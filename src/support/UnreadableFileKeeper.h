#pragma once

#include <QJsonArray>
#include <QLoggingCategory>
#include <QString>

#include <optional>

// Keeps a store's file that could not be read or decoded from being overwritten.
//
// The store starts empty when its file is unusable, and its next write would replace the file.
// When the load reports the file as unreadable, the first write first moves it aside, to
// "<file>.unreadable-<UTC time>" next to it, and logs one line. Should that fail while the file
// is still there, writes are refused, so the bytes are never lost.
//
// A store uses it like this:
//     const auto array = m_keeper.readArray(path); // none: start empty
//     ... when a record fails to decode: m_keeper.markUnreadable(path, reader.failure());
//     ... before each write: if (m_keeper.prepareWrite()) JSONFile::write(...);
//
// Not thread-safe: the store marks the file during its load, and calls prepareWrite() on the
// thread that writes, one write at a time.
class UnreadableFileKeeper
{
public:
    explicit UnreadableFileKeeper(const QLoggingCategory &category);

    // The store's file as a JSON array. None when it is missing, or when it cannot be read, is
    // not JSON or not an array: then it is marked unreadable.
    std::optional<QJsonArray> readArray(const QString &path);

    // The load found the file at `path` but could not use it.
    void markUnreadable(const QString &path, const QString &reason);
    bool isPending() const { return !m_path.isEmpty(); }

    // Call before every write of the file; true when the write may go ahead.
    bool prepareWrite();

    // Where the last unreadable file went; empty while nothing was kept aside.
    QString keptPath() const { return m_keptPath; }

private:
    const QLoggingCategory &m_category;
    QString m_path;
    QString m_reason;
    QString m_keptPath;
    bool m_reportedFailure = false;
};
