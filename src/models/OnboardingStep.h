#pragma once

#include "models/OnboardingStepKind.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

// One step of the first-run journey. The keys are localisation keys, stored whole.
//
// A plain value. QML reads it through its properties: `id`, `kind` (the kind's case name,
// "permMic"), `feature` (the feature's raw value, "" unless the kind is feature), `phase` (the
// phase's raw value), `eyebrowKey`, `titleKey`, `leadKey` and `ctaKey` ("" when the step has
// none).
class OnboardingStep
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString kind READ kindName CONSTANT)
    Q_PROPERTY(QString feature READ featureName CONSTANT)
    Q_PROPERTY(QString phase READ phaseName CONSTANT)
    Q_PROPERTY(QString eyebrowKey READ eyebrowKey CONSTANT)
    Q_PROPERTY(QString titleKey READ titleKey CONSTANT)
    Q_PROPERTY(QString leadKey READ leadKey CONSTANT)
    Q_PROPERTY(QString ctaKey READ ctaKeyText CONSTANT)

public:
    // An empty hero step; only for containers that need a default value.
    OnboardingStep() = default;
    OnboardingStep(QString id, OnboardingStepKind kind, QString eyebrowKey, QString titleKey,
                   QString leadKey, std::optional<QString> ctaKey = std::nullopt);

    // The thirteen steps of the journey, from "welcome" to "done"; made once, never changed.
    static const QList<OnboardingStep> &fullFlow();

    QString id() const { return m_id; }
    OnboardingStepKind kind() const { return m_kind; }
    QString eyebrowKey() const { return m_eyebrowKey; }
    QString titleKey() const { return m_titleKey; }
    QString leadKey() const { return m_leadKey; }
    // The primary button's label on this step; none: the stage's default label.
    std::optional<QString> ctaKey() const { return m_ctaKey; }

    bool operator==(const OnboardingStep &other) const = default;

private:
    QString kindName() const { return m_kind.name(); }
    QString featureName() const;
    QString phaseName() const { return rawValue(m_kind.phase()); }
    QString ctaKeyText() const { return m_ctaKey.value_or(QString()); }

    QString m_id;
    OnboardingStepKind m_kind = OnboardingStepKind::Case::hero;
    QString m_eyebrowKey;
    QString m_titleKey;
    QString m_leadKey;
    std::optional<QString> m_ctaKey;
};

Q_DECLARE_METATYPE(OnboardingStep)
