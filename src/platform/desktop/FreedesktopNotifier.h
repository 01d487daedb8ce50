#pragma once

#include "core/desktop/DesktopNotifier.h"

// Desktop notifications over the session bus (org.freedesktop.Notifications). The call waits
// at most a second for the service: it is made while the application quits, when an unanswered
// message might never leave the process.
class FreedesktopNotifier : public DesktopNotifier
{
public:
    bool notify(const QString &summary, const QString &body) override;
};
