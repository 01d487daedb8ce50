/*
 * Offers a fixed set of colours to QML through a singleton whose getters are static, so C++ code
 * can read the same values without an instance.
 */
#include "ui/onboarding/OnboardingPalette.h"

#include <QQmlEngine>

namespace {

QColor rgb(int red, int green, int blue, float alpha = 1.0f)
{
    QColor colour(red, green, blue);
    // The components are integers from 0 to 255 but alpha is a fraction from 0 to 1, so it is set
    // apart; 0.4 is 40 percent opaque.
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

// Each colour is built once, on first use.
#define OB_COLOUR(name, value) \
    QColor OnboardingPalette::name() \
    { \
        static const QColor colour = value; \
        return colour; \
    }

OB_COLOUR(brandOn, rgb(8, 18, 13))
OB_COLOUR(brandDeep, rgb(31, 142, 92))
OB_COLOUR(brandGlow, rgb(46, 171, 115, 0.4f))
OB_COLOUR(bgElevated, rgb(35, 35, 32))
OB_COLOUR(bgSunken, rgb(21, 21, 19))
OB_COLOUR(surfaceCard2, rgb(255, 255, 255, 0.06f))

#undef OB_COLOUR
