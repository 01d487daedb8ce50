/*
 * Registers the dashboard's C++ and QML types in one call. It has to run before an engine loads
 * QML that uses these names, since the imports are resolved against the registered types.
 */
#include "ui/dashboard/DashboardTypes.h"

#include "app/LiveRecordingPill.h"
#include "ui/dashboard/DashboardActions.h"
#include "ui/dashboard/DashboardSidebarTexts.h"
#include "ui/dashboard/DictionaryListModel.h"
#include "ui/dashboard/HistoryListModel.h"
#include "ui/dashboard/MilestonesPageModel.h"
#include "ui/dashboard/ScratchpadPadListModel.h"
#include "ui/dashboard/ScratchpadPageModel.h"
#include "ui/dashboard/home/HomeTypes.h"

#include <QQmlEngine>
#include <QUrl>

void DashboardTypes::registerTypes()
{
    qmlRegisterType<DashboardActions>("Vexlo", 1, 0, "DashboardActions");
    // The same class is registered twice: creatable under its own name, and here as a singleton
    // that makeDefault builds for each engine.
    qmlRegisterSingletonType<DashboardActions>("Vexlo", 1, 0, "DefaultDashboardActions",
                                               &DashboardActions::makeDefault);
    qmlRegisterUncreatableType<LiveRecordingPill>(
            "Vexlo", 1, 0, "LiveRecordingPill",
            QStringLiteral("The record button's state comes from the view environment"));
    DashboardSidebarTexts::registerSingleton();
    // Anonymous registration lets QML hold the store and read it through a model's store property,
    // but gives it no name to create one by.
    qmlRegisterAnonymousType<DictionaryStore>("Vexlo", 1);
    qmlRegisterType<DictionaryListModel>("Vexlo", 1, 0, "DictionaryListModel");
    qmlRegisterAnonymousType<TranscriptionStore>("Vexlo", 1);
    qmlRegisterType<HistoryListModel>("Vexlo", 1, 0, "HistoryListModel");
    qmlRegisterType<MilestonesPageModel>("Vexlo", 1, 0, "MilestonesPageModel");
    // This type is written in QML, so it is registered by the address of its resource.
    qmlRegisterType(QUrl(QStringLiteral("qrc:/Vexlo/dashboard/ToolbarActionButtons.qml")), "Vexlo",
                    1, 0, "ToolbarActionButtons");
    qmlRegisterAnonymousType<ScratchpadStore>("Vexlo", 1);
    qmlRegisterType<ScratchpadPadListModel>("Vexlo", 1, 0, "ScratchpadPadListModel");
    qmlRegisterType<ScratchpadPageModel>("Vexlo", 1, 0, "ScratchpadPageModel");
    HomeTypes::registerTypes();
}
