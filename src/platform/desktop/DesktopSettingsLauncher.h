#pragma once

#include "permissions/PermissionStatus.h"

#include <QString>
#include <QStringList>

#include <optional>

// Opens the running desktop's settings page for a permission. Only fixed programs with fixed
// arguments are run (GNOME, KDE Plasma and Xfce are known); anything else is logged and left alone.
class DesktopSettingsLauncher
{
public:
    DesktopSettingsLauncher() = delete;

    struct Command
    {
        QString program; // an absolute path
        QStringList arguments;
    };

    // The command for the desktop named by XDG_CURRENT_DESKTOP, if one is known and installed.
    static std::optional<Command> command(PermissionKind kind);
    // Starts it detached; false (and a log line) when there is none.
    static bool open(PermissionKind kind);
};
