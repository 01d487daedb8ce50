#pragma once

#include "support/RawValue.h"

#include <QString>

// The dashboard's pages, in the order of its page list.
enum class DashboardSection { home, milestones, history, snippets, dictionary, scratchpad };

template<>
struct RawValues<DashboardSection>
{
    static constexpr RawValueCase<DashboardSection> cases[] = {
            {DashboardSection::home, "home"},
            {DashboardSection::milestones, "milestones"},
            {DashboardSection::history, "history"},
            {DashboardSection::snippets, "snippets"},
            {DashboardSection::dictionary, "dictionary"},
            {DashboardSection::scratchpad, "scratchpad"},
    };
};

// "dashboard.nav." + raw value.
QString labelKey(DashboardSection section);
// The page's name in the interface language (main thread).
QString label(DashboardSection section);
