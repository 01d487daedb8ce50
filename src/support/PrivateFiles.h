#pragma once

#include <QFileDevice>
#include <QString>

// The folders and files that hold dictations, the dictionary and the settings belong to the user
// alone: folders 0700, files 0600, whatever the umask and however an older version left them.
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions filePermissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folders of `path` that are missing, each with mode 0700; existing ones are left as
// they are. 0 on success, else the errno of the failing step.
int createFolders(const QString &path);

// Creates the folder where missing and narrows it to 0700 when it is ours and looser. False when
// it could not be created.
bool ensureFolder(const QString &path);

// Takes the group's and others' permissions from the folder and everything below it. Symbolic
// links are neither followed nor changed; what is not ours is left alone. The first call for a
// folder does the work, later ones in this process do nothing.
void restrictOnce(const QString &folder);

// Creates an empty file with mode 0600 unless something already has the name; an existing file of
// ours loses its group and other permissions. A file that exists keeps its permissions when it is
// replaced through QSaveFile, so this keeps writers without a permission setting private.
void ensurePrivateFile(const QString &path);

} // namespace PrivateFiles
