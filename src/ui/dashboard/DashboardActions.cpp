/*
 * Keeps the selected dashboard page and turns settings requests into a signal. An instance from
 * makeDefault is marked inert after construction, so it stays on the home page and both entry
 * points return without a signal.
 */
#include "ui/dashboard/DashboardActions.h"

#include "models/DashboardSection.h"
#include "support/Logging.h"

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcDashboard, "Vexlo.dashboard")

DashboardActions::DashboardActions(QObject *parent)
    : QObject(parent), m_selection(rawValue(DashboardSection::home))
{ }

DashboardActions *DashboardActions::makeDefault(QQmlEngine *engine, QJSEngine *)
{
    auto *actions = new DashboardActions(engine);
    actions->m_inert = true;
    return actions;
}

void DashboardActions::setSelection(const QString &selection)
{
    if (m_inert || selection == m_selection)
        return;
    // An unknown name leaves the old selection in place and sends no signal.
    if (!fromRawValue<DashboardSection>(selection)) {
        Log::warning(lcDashboard, QStringLiteral("No dashboard page \"%1\"").arg(selection));
        return;
    }
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void DashboardActions::openSettings()
{
    if (!m_inert)
        Q_EMIT settingsRequested();
}
