#include "app/AppDelegate.h"

#include "app/selftest/SelfTests.h"

#include <QTimer>

AppDelegate::AppDelegate(const QStringList &arguments, QObject *parent)
    : QObject(parent), m_arguments(arguments)
{ }

void AppDelegate::applicationDidFinishLaunching()
{
    // The shortcut self-test ends the process here; the speech and language-model tests start
    // their tasks and the launch goes on while they run.
    SelfTests::runAfterLaunch(m_arguments, m_shortcuts);
    // A Linux application has no activation policy to change: it is a regular application with
    // its windows in the task bar from the start.
    QTimer::singleShot(openDashboardDelayMs, this, &AppDelegate::postOpenDashboard);
}

bool AppDelegate::applicationShouldHandleReopen(bool)
{
    QTimer::singleShot(0, this, &AppDelegate::postOpenDashboard);
    return true;
}

void AppDelegate::postOpenDashboard()
{
    Q_EMIT openDashboardPosted();
}
