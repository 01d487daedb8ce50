#pragma once

#include "models/ModelReadiness.h"

#include <QObject>

#include <optional>

// Anything that reports a recogniser's readiness: the model stores and the cloud key check.
//
// modelReadiness is observable: conformers call readinessMayHaveChanged() after every change that
// can alter it, and modelReadinessChanged() is emitted only when the value really differs from
// the last one reported. A change of the interface language re-renders the texts as well.
class ModelReadinessProviding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ModelReadiness modelReadiness READ modelReadiness NOTIFY modelReadinessChanged)

public:
    explicit ModelReadinessProviding(QObject *parent = nullptr);

    virtual ModelReadiness modelReadiness() const = 0;

Q_SIGNALS:
    void modelReadinessChanged();

protected:
    void readinessMayHaveChanged();

private:
    std::optional<ModelReadiness> m_reported;
};
