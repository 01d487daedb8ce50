/*
 * Builds the two readings that take more than a field access: the ladder as a list of maps, and
 * the next milestone's label from MilestoneEngine.
 */
#include "ui/dashboard/home/MilestoneProgressView.h"

#include <QVariantMap>

QVariantList MilestoneProgressView::milestones() const
{
    QVariantList result;
    for (const Milestone &milestone : m_progress.milestones)
        result.append(QVariantMap{{QStringLiteral("threshold"), milestone.threshold},
                                  {QStringLiteral("label"), milestone.label}});
    return result;
}

QString MilestoneProgressView::nextLabel() const
{
    return m_progress.nextThreshold ? MilestoneEngine::label(*m_progress.nextThreshold) : QString();
}
