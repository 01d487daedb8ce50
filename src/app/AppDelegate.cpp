#include "app/AppDelegate.h"

#include "platform/desktop/QuibFontRegistrar.h"

#include <QTimer>

AppDelegate::AppDelegate(const QStringList &arguments, QObject *parent)
    : QObject(parent), m_arguments(arguments)
{ }

void AppDelegate::applicationDidFinishLaunching()
{
    QuibFontRegistrar::registerFonts();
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
