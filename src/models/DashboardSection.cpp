/*
 * Derives a page's localization key from its raw value, and its label from that key.
 */
#include "models/DashboardSection.h"

#include "support/Localization.h"

QString labelKey(DashboardSection section)
{
    return QStringLiteral("dashboard.nav.") + rawValue(section);
}

QString label(DashboardSection section)
{
    return L(labelKey(section));
}
