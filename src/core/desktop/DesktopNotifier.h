#pragma once

#include <QString>

// Shows a short message of the application in the desktop's notification area, for what the
// user must know even when no window of ours is open (for example at quit).
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;

    // False when the desktop could not be told (no notification service).
    virtual bool notify(const QString &summary, const QString &body) = 0;
};
