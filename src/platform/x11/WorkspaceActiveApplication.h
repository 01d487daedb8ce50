#pragma once

#include "permissions/ActiveApplicationReading.h"

#include <QList>

// The frontmost application of the X11 session: the window of _NET_ACTIVE_WINDOW (without a window
// manager that sets it, the top-level window holding the input focus), its _NET_WM_PID, its
// desktop entry and its WM_CLASS. Instances share one connection to the X server.
class WorkspaceActiveApplication : public ActiveApplicationReading
{
public:
    ActiveApplicationSnapshot current() const override;
    // The applications of the window manager's client windows (_NET_CLIENT_LIST), in its order,
    // one per identifier, named as current() names them; empty without a window manager that
    // keeps the list.
    QList<ActiveApplicationSnapshot> openApplications() const;
};
