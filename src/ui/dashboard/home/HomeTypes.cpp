#include "ui/dashboard/home/HomeTypes.h"

#include "ui/dashboard/home/QmlHomeFormat.h"
#include "ui/dashboard/home/QmlMilestones.h"
#include "ui/dashboard/home/WeeklyChartModel.h"

#include <QQmlEngine>
#include <QUrl>

void HomeTypes::registerTypes()
{
    QmlHomeFormat::registerSingleton();
    QmlMilestones::registerSingleton();
    qmlRegisterType<WeeklyChartModel>("Vexlo", 1, 0, "WeeklyChartModel");
    for (const char *name : {"HomeMilestoneRing", "HomeWeeklyChart"})
        qmlRegisterType(
                QUrl(QStringLiteral("qrc:/Vexlo/dashboard/home/%1.qml").arg(QLatin1String(name))),
                "Vexlo", 1, 0, name);
}
