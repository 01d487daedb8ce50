#pragma once

#include "app/StandInLaunchJourney.h"

#include <QObject>

class AppEnvironment;

// Stand-in for the window coordinator until the dashboard, onboarding and What's New windows
// exist: it owns the stand-in launch journey and counts the requests to open the dashboard. Like
// the coordinator it replaces, it is made by the container on first use and only points back at
// it.
class StandInWindowCoordinator : public QObject
{
    Q_OBJECT
public:
    explicit StandInWindowCoordinator(AppEnvironment &environment, QObject *parent = nullptr);

    StandInLaunchJourney &launchJourney() { return m_launchJourney; }
    void openDashboard();

    int dashboardOpenCount() const { return m_dashboardOpenCount; }

Q_SIGNALS:
    void dashboardRequested();

private:
    AppEnvironment &m_environment;
    StandInLaunchJourney m_launchJourney;
    int m_dashboardOpenCount = 0;
};
