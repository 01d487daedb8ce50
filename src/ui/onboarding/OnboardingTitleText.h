#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The two-colour titles of the onboarding and What's New windows for QML, the singleton
// "OnboardingTitle" of the module "Vexlo":
//
//     text: OnboardingTitle.styled(Loc.L(step.titleKey), brandColour, baseColour)
//     textFormat: Text.StyledText
//     Accessible.name: OnboardingTitle.plain(Loc.L(step.titleKey))
//
// Each run of onboardingTitle() becomes one coloured span with its text escaped, so a title
// (a translation included) is always shown as the literal text it holds, never as markup.
class OnboardingTitleText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static void registerSingleton();

    // Styled text for Text.StyledText; line breaks stay line breaks.
    Q_INVOKABLE static QString styled(const QString &title, const QColor &brand, const QColor &base);
    // The title's words without markers, for its accessible name.
    Q_INVOKABLE static QString plain(const QString &title);
};
