#pragma once

#include "core/desktop/ApplicationCatalog.h"

// The installed applications are the desktop entries of the XDG data folders that menus show
// (identifier: the desktop-entry id); the open ones are the X11 client windows, named as
// WorkspaceActiveApplication names the window in front, but for this process's own. Entries are
// only read, never run.
class XdgApplicationCatalog : public ApplicationCatalog
{
public:
    QList<Application> installedApplications() const override;
    QList<Application> openApplications() const override;
};
