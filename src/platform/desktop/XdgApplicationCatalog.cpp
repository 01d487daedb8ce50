#include "platform/desktop/XdgApplicationCatalog.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/WorkspaceActiveApplication.h"

QList<ApplicationCatalog::Application> XdgApplicationCatalog::installedApplications() const
{
    QList<Application> applications;
    for (const DesktopEntryIndex::Entry &entry : DesktopEntryIndex::shared().menuEntries())
        applications.append({entry.id, entry.name()});
    return applications;
}

QList<ApplicationCatalog::Application> XdgApplicationCatalog::openApplications() const
{
    QList<Application> applications;
    for (const ActiveApplicationSnapshot &window : WorkspaceActiveApplication().openApplications()) {
        const QString identifier = window.bundleIdentifier.value_or(QString());
        applications.append({identifier, window.localizedName.value_or(identifier)});
    }
    return applications;
}
