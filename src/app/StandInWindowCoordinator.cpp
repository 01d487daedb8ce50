/*
 * Counts each request to open the dashboard, then signals it to whoever is connected.
 */
#include "app/StandInWindowCoordinator.h"

StandInWindowCoordinator::StandInWindowCoordinator(AppEnvironment &environment, QObject *parent)
    : QObject(parent), m_environment(environment)
{ }

void StandInWindowCoordinator::openDashboard()
{
    ++m_dashboardOpenCount;
    Q_EMIT dashboardRequested();
}
