/*
 * Reads two application lists off the calling thread and publishes them as lists of maps for a
 * view. A refresh takes a number, runs the catalog on a pool thread and comes back to this
 * object's thread to compare numbers, so the members are touched on one thread only.
 */
#include "app/ApplicationChoices.h"

#include <QSet>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct Lists
{
    QList<ApplicationCatalog::Application> installed;
    QList<ApplicationCatalog::Application> open;
};

QVariantMap choice(const ApplicationCatalog::Application &application)
{
    return {{QStringLiteral("identifier"), application.identifier},
            {QStringLiteral("name"), application.name}};
}

} // namespace

ApplicationChoices::ApplicationChoices(std::shared_ptr<const ApplicationCatalog> catalog,
                                       QObject *parent)
    : QObject(parent), m_catalog(std::move(catalog))
{ }

void ApplicationChoices::refresh()
{
    const quint64 generation = ++m_generation;
    if (!m_loading) {
        m_loading = true;
        Q_EMIT loadingChanged();
    }
    // The lambda holds its own share of the catalog and not `this`, so the reading can finish
    // after this object is gone.
    QFuture<Lists> reading = QtConcurrent::run([catalog = m_catalog] {
        return Lists{catalog->installedApplications(), catalog->openApplications()};
    });
    reading.then(this, [this, generation](const Lists &lists) {
        // After two quick refreshes only generation 2 passes; loading stays true until it does.
        if (generation != m_generation)
            return;
        QSet<QString> installedIds;
        QVariantList installed;
        for (const ApplicationCatalog::Application &application : lists.installed) {
            installedIds.insert(application.identifier);
            installed.append(choice(application));
        }
        QVariantList openWindows;
        for (const ApplicationCatalog::Application &application : lists.open) {
            // An open application without an identifier could not be matched with an installed
            // one, so it is left out.
            if (!application.identifier.isEmpty() && !installedIds.contains(application.identifier))
                openWindows.append(choice(application));
        }
        m_installed = installed;
        m_openWindows = openWindows;
        m_loading = false;
        Q_EMIT changed();
        Q_EMIT loadingChanged();
    });
}
