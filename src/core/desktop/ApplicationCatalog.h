#pragma once

#include <QList>
#include <QString>

// The applications a user can choose from by name: the installed ones that the desktop's menus
// show, and the ones behind the open windows. An application's identifier is the one the
// frontmost-application reader reports for it, so a setting keyed by it matches later.
// Both lists read the disk or the display server: call them from a worker thread.
class ApplicationCatalog
{
public:
    struct Application
    {
        QString identifier;
        QString name;

        friend bool operator==(const Application &, const Application &) = default;
    };

    virtual ~ApplicationCatalog() = default;

    // By name.
    virtual QList<Application> installedApplications() const = 0;
    // One per identifier, in the window manager's order.
    virtual QList<Application> openApplications() const = 0;
};
