#include "ui/dashboard/DashboardTypes.h"

#include "app/LiveRecordingPill.h"
#include "ui/dashboard/DashboardActions.h"
#include "ui/dashboard/DashboardSidebarTexts.h"

#include <QQmlEngine>
#include <QUrl>

void DashboardTypes::registerTypes()
{
    qmlRegisterType<DashboardActions>("Vexlo", 1, 0, "DashboardActions");
    qmlRegisterSingletonType<DashboardActions>("Vexlo", 1, 0, "DefaultDashboardActions",
                                               &DashboardActions::makeDefault);
    qmlRegisterUncreatableType<LiveRecordingPill>(
            "Vexlo", 1, 0, "LiveRecordingPill",
            QStringLiteral("The record button's state comes from the view environment"));
    DashboardSidebarTexts::registerSingleton();
    qmlRegisterType(QUrl(QStringLiteral("qrc:/Vexlo/dashboard/ToolbarActionButtons.qml")), "Vexlo",
                    1, 0, "ToolbarActionButtons");
}
