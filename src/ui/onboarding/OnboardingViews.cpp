/*
 * Registers the palette, the title composer, the setup model and a list of QML components under
 * one module name and version. registerTypes() has to run before an engine loads QML that uses
 * these names. A new component needs its file among the resources and its name in the list, as the
 * list alone decides what is registered.
 */
#include "ui/onboarding/OnboardingViews.h"

#include "ui/onboarding/AISetupModel.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/onboarding/OnboardingTitleText.h"

#include <QQmlEngine>
#include <QUrl>

namespace {

// The components written in QML; each is "qrc:/Vexlo/onboarding/<name>.qml" in views.qrc.
constexpr const char *qmlComponents[] = {
        "OnboardingEyebrow",
        "OnboardingButton",
        "OnboardingDots",
        "OnboardingStatusChip",
        "OnboardingKeycap",
        "OnboardingHotkeyKeys",
        "OnboardingToggle",
        "JourneyRailView",
        "OnScreen",
        "AuroraView",
        "MarkHalo",
        "ArtStage",
        "BreatheEffect",
        "DemoField",
        "DemoEyebrow",
        "DemoPill",
        "WaveformBars",
        "BeforeAfterArt",
        "SelectionTranslateArt",
        "DictionaryArt",
        "PillArt",
        "FeatureArt",
        "HeroPane",
        "TextBlock",
        "OBSegment",
        "OBKeyField",
        "AISetupArt",
        "OnboardingSpinner",
        "OnboardingLanguagePicker",
        "MicPermissionArt",
        "A11yPermissionArt",
        "HotkeyArt",
        "ProgressBar",
        "ParakeetArt",
        "TryItArt",
        "ContentStageView",
        "OnboardingRootView",
        "WhatsNewView",
};

} // namespace

void OnboardingViews::registerTypes()
{
    OnboardingPalette::registerSingleton();
    OnboardingTitleText::registerSingleton();
    qmlRegisterType<AISetupModel>("Vexlo", 1, 0, "AISetupModel");
    for (const char *name : qmlComponents) {
        // The name serves twice: "ArtStage" gives both the file ArtStage.qml and the QML type
        // ArtStage, so the two must match, capital letter included.
        const QUrl url(QStringLiteral("qrc:/Vexlo/onboarding/%1.qml").arg(QLatin1String(name)));
        // This only records the URL; a missing or misspelt file shows up when QML first uses the
        // type.
        qmlRegisterType(url, "Vexlo", 1, 0, name);
    }
}
