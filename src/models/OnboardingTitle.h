#pragma once

#include <QList>
#include <QString>

// One stretch of a two-colour title: brand words are drawn in the brand colour, the rest in the
// base colour.
struct OnboardingTitleRun
{
    enum class Style { base, brand };

    QString text;
    Style style = Style::base;

    bool operator==(const OnboardingTitleRun &other) const = default;
};

// Splits an already localised title at its markers: a word between "«" and "»" is a brand run,
// everything else a base run. A "«" without a closing "»" is dropped and the rest is base text;
// a "»" outside a marked word and a second "«" inside one are ordinary text. The runs are
// literal text and never contain an empty base run; an empty title gives none.
QList<OnboardingTitleRun> onboardingTitle(const QString &text);
