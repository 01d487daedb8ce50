#pragma once

// The home page's pieces in the module "Vexlo", which the milestones page shares: the
// singletons HomeFormat, Milestones and HomeQuickChoices, the models WeeklyChartModel,
// HomeViewModel and HomeRecentListModel, and the views HomeMilestoneRing, HomeWeeklyChart,
// HomeRecentList and HomeQuickAccess.
class HomeTypes
{
public:
    HomeTypes() = delete;

    static void registerTypes();
};
