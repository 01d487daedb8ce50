#pragma once

// The dashboard's shared QML types in the module "Vexlo": DashboardActions (and its
// DefaultDashboardActions), LiveRecordingPill, SidebarTexts and ToolbarActionButtons, which
// every page uses wherever its file lives.
class DashboardTypes
{
public:
    DashboardTypes() = delete;

    static void registerTypes();
};
