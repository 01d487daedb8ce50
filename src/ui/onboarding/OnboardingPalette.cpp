#include "ui/onboarding/OnboardingPalette.h"

#include <QQmlEngine>

namespace {

QColor rgb(int red, int green, int blue, float alpha = 1.0f)
{
    QColor colour(red, green, blue);
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

void OnboardingPalette::registerSingleton()
{
    qmlRegisterSingletonType<OnboardingPalette>("Vexlo", 1, 0, "OB",
                                                [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                                                    return new OnboardingPalette(engine);
                                                });
}

QColor OnboardingPalette::brandOn()
{
    static const QColor colour = rgb(8, 18, 13);
    return colour;
}

QColor OnboardingPalette::brandDeep()
{
    static const QColor colour = rgb(31, 142, 92);
    return colour;
}

QColor OnboardingPalette::brandGlow()
{
    static const QColor colour = rgb(46, 171, 115, 0.4f);
    return colour;
}

QColor OnboardingPalette::bgElevated()
{
    static const QColor colour = rgb(35, 35, 32);
    return colour;
}

QColor OnboardingPalette::bgSunken()
{
    static const QColor colour = rgb(21, 21, 19);
    return colour;
}

QColor OnboardingPalette::surfaceCard2()
{
    static const QColor colour = rgb(255, 255, 255, 0.06f);
    return colour;
}
