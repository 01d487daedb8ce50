#pragma once

#include <QColor>
#include <QObject>

// The onboarding and What's New windows' own colours on top of the theme, the QML singleton "OB"
// of the module "Vexlo":
//
//     color: OB.bgSunken
//
// sRGB, components n/255. Like the theme's tokens they never change.
class OnboardingPalette : public QObject
{
    Q_OBJECT
    // Text and symbols on brand-green fills.
    Q_PROPERTY(QColor brandOn READ brandOn CONSTANT)
    // The pressed primary button; the dark end of brand-green gradients.
    Q_PROPERTY(QColor brandDeep READ brandDeep CONSTANT)
    // The glow behind the brand mark; green shadows.
    Q_PROPERTY(QColor brandGlow READ brandGlow CONSTANT)
    // The lit centre of the art stage; the light end of dark icon tiles.
    Q_PROPERTY(QColor bgElevated READ bgElevated CONSTANT)
    // The journey rail; the dark end of dark icon tiles.
    Q_PROPERTY(QColor bgSunken READ bgSunken CONSTANT)
    // The neutral button at rest.
    Q_PROPERTY(QColor surfaceCard2 READ surfaceCard2 CONSTANT)

public:
    using QObject::QObject;

    // Registers the singleton "OB" for every engine made afterwards.
    static void registerSingleton();

    static QColor brandOn();
    static QColor brandDeep();
    static QColor brandGlow();
    static QColor bgElevated();
    static QColor bgSunken();
    static QColor surfaceCard2();
};
