/*
 * Filters change notices: the current readiness is fetched and compared with the last one
 * reported, and only a difference is emitted.
 */
#include "models/ModelReadinessProviding.h"

#include "support/LocalizationManager.h"

ModelReadinessProviding::ModelReadinessProviding(QObject *parent) : QObject(parent)
{
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this,
            &ModelReadinessProviding::readinessMayHaveChanged);
}

void ModelReadinessProviding::readinessMayHaveChanged()
{
    ModelReadiness current = modelReadiness();
    // Nothing is stored before the first call, which therefore always emits.
    if (m_reported == current)
        return;
    // Stored before emitting, so a slot that leads back here with the same readiness stops at the
    // comparison.
    m_reported = std::move(current);
    Q_EMIT modelReadinessChanged();
}
