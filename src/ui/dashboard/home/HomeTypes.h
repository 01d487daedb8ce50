#pragma once

// The home page's pieces in the module "Vexlo", which the milestones page shares: the
// singletons HomeFormat and Milestones, WeeklyChartModel, and the views HomeMilestoneRing and
// HomeWeeklyChart.
class HomeTypes
{
public:
    HomeTypes() = delete;

    static void registerTypes();
};
