#pragma once

#include <QString>

// Whether the program runs as installed (`cmake --install`, a distribution package) rather than
// straight from a build tree.
namespace InstallLocation {

// True when the executable lies in the install's bin folder and not inside the build tree.
bool isInstalled(const QString &executablePath);
// isInstalled() of the running program.
bool runsFromInstalledLocation();

} // namespace InstallLocation
