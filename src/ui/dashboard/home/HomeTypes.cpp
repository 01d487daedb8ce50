/*
 * Registers the home page's C++ types and QML views in one module and version. It has to run
 * before the engine loads a page that uses them.
 */
#include "ui/dashboard/home/HomeTypes.h"

#include "ui/dashboard/home/HomeQuickChoices.h"
#include "ui/dashboard/home/HomeRecentListModel.h"
#include "ui/dashboard/home/HomeViewModel.h"
#include "ui/dashboard/home/QmlHomeFormat.h"
#include "ui/dashboard/home/QmlMilestones.h"
#include "ui/dashboard/home/WeeklyChartModel.h"

#include <QQmlEngine>
#include <QUrl>

void HomeTypes::registerTypes()
{
    QmlHomeFormat::registerSingleton();
    QmlMilestones::registerSingleton();
    HomeQuickChoices::registerSingleton();
    qmlRegisterType<WeeklyChartModel>("Vexlo", 1, 0, "WeeklyChartModel");
    qmlRegisterType<HomeViewModel>("Vexlo", 1, 0, "HomeViewModel");
    qmlRegisterType<HomeRecentListModel>("Vexlo", 1, 0, "HomeRecentListModel");
    // Each name is both the QML type and the file: "HomeRecentList" loads
    // qrc:/Vexlo/dashboard/home/HomeRecentList.qml.
    for (const char *name :
         {"HomeMilestoneRing", "HomeWeeklyChart", "HomeRecentList", "HomeQuickAccess"})
        qmlRegisterType(
                QUrl(QStringLiteral("qrc:/Vexlo/dashboard/home/%1.qml").arg(QLatin1String(name))),
                "Vexlo", 1, 0, name);
}
