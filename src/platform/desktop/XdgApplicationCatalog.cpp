/*
 * Turns the menu entries of the desktop-entry index and the windows open right now into the same
 * pair of identifier and name. Both lists are built anew on each call and keep the order of their
 * source; nothing is cached here.
 */
#include "platform/desktop/XdgApplicationCatalog.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/WorkspaceActiveApplication.h"

#include <QCoreApplication>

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
        // Vexlo's own windows are no application to give a style to.
        if (window.processIdentifier == QCoreApplication::applicationPid())
            continue;
        // A window without an identifier is still listed, with an empty one; a window without a
        // name shows its identifier instead.
        const QString identifier = window.bundleIdentifier.value_or(QString());
        applications.append({identifier, window.localizedName.value_or(identifier)});
    }
    return applications;
}
