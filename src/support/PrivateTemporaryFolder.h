#pragma once

#include "support/Result.h"

#include <QString>

// The user's private folder for temporary files that may hold dictated audio or model answers:
// ~/.cache/Vexlo/tmp ($XDG_CACHE_HOME). Unlike the shared /tmp, nobody else can list or read it,
// and it survives a logout, so crash recovery still finds what a crash left there.
//
// ensure() creates it with mode 0700 and refuses it when it is a symbolic link, not a folder or
// owned by another user; a folder of ours with looser permissions is tightened to 0700.
// Files are created exclusively (never through an existing name or link) with mode 0600.
class PrivateTemporaryFolder
{
public:
    PrivateTemporaryFolder(); // the standard location
    explicit PrivateTemporaryFolder(QString path);

    static QString standardPath();

    QString path() const;
    QString filePath(const QString &fileName) const;

    // The folder, created or checked; the failure is a description for the log.
    Result<QString, QString> ensure() const;

    // Creates `fileName` in the folder (after ensure()) with mode 0600, failing when the name
    // exists. The open descriptor (write-only, close-on-exec) belongs to the caller.
    Result<int, QString> createFile(const QString &fileName) const;
    // Creates the empty folder `name` in the folder (after ensure()) with mode 0700, failing when
    // the name exists; gives its path.
    Result<QString, QString> createFolder(const QString &name) const;

private:
    // The path of a new entry `name` in the ensured folder; refuses names that leave it.
    Result<QString, QString> pathForNew(const QString &name) const;

    QString m_path;
};
