// The onboarding's pieces: its controls, the journey rail, the backdrops, the feature
// demonstrations, the hero pane and the text block, at the sizes the onboarding window gives them
// (1040 × 740: a rail 248 wide beside a stage of 792).
#include "UiShotComponent.h"

#include "models/OnboardingFeature.h"
#include "models/OnboardingPhase.h"
#include "models/OnboardingStep.h"

#include <QVariantList>

#include <optional>

namespace {

// Joins the raw values in the order allCases gives them, for use in refusals. Because the list is
// built from the enum, a new case shows up in the messages without an edit here.
template<typename E>
QString rawValueList()
{
    QStringList names;
    for (E value : allCases<E>())
        names.append(rawValue(value));
    return names.join(QStringLiteral(", "));
}

// The request is unused: the sheet shows a fixed set of variants. The outer rectangle adds 48 to
// the column's size, which is the 24 of margin at x and y repeated on the far sides. The repeater
// makes 3 kinds × 4 variants = 12 buttons, whose object names are built from the kind, such as
// "primaryRegular".
UiShotScene controls(const UiShotRequest &)
{
    // In the key-cap bindings the comma operator reads Loc.revision, drops it and yields the key
    // caps. The read is what ties the binding to the revision, so the caps are worked out again
    // when it changes.
    return {R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: sheet.implicitWidth + 48
    implicitHeight: sheet.implicitHeight + 48
    color: Quib.surfaceBackground

    Column {
        id: sheet
        x: 24
        y: 24
        spacing: 20

        Row {
            spacing: 24
            OnboardingEyebrow { objectName: "eyebrowWithDot"; text: Loc.L("onboarding.welcome.eyebrow"); showDot: true }
            OnboardingEyebrow { objectName: "eyebrowPlain"; text: Loc.L("onboarding.a11y.eyebrow") }
        }

        Repeater {
            model: ["primary", "neutral", "ghost"]
            Row {
                required property string modelData
                spacing: 12
                OnboardingButton { objectName: modelData + "Regular"; kind: modelData; text: Loc.L("onboarding.nav.next"); trailingSymbol: modelData === "primary" ? "arrow.right" : ""; labelMinimumWidth: modelData === "primary" ? 96 : 0 }
                OnboardingButton { objectName: modelData + "Pressed"; kind: modelData; text: Loc.L("onboarding.nav.back"); down: true }
                OnboardingButton { objectName: modelData + "Disabled"; kind: modelData; text: Loc.L("onboarding.nav.next"); enabled: false }
                OnboardingButton { objectName: modelData + "Small"; kind: modelData; small: true; text: Loc.L("onboarding.nav.skip") }
            }
        }

        Row {
            spacing: 24
            OnboardingDots { objectName: "dots"; anchors.verticalCenter: parent.verticalCenter; count: 13; index: 3 }
            OnboardingDots { objectName: "dotsDone"; anchors.verticalCenter: parent.verticalCenter; count: 5; index: 5 }
        }

        Row {
            spacing: 10
            OnboardingStatusChip { objectName: "chipOk"; kind: "ok"; symbol: "checkmark"; text: Loc.L("onboarding.done.chip.mic") }
            OnboardingStatusChip { objectName: "chipIdle"; kind: "idle"; symbol: "keyboard"; text: Loc.L("onboarding.done.chip.hotkey") }
        }

        Row {
            spacing: 24
            OnboardingHotkeyKeys { objectName: "keys"; anchors.verticalCenter: parent.verticalCenter; keys: Loc.revision, DefaultShortcuts.keyCaps("dictationPrimary") }
            OnboardingHotkeyKeys { objectName: "keysLarge"; anchors.verticalCenter: parent.verticalCenter; keys: Loc.revision, DefaultShortcuts.keyCaps("dictationPrimary"); large: true }
        }

        Row {
            spacing: 16
            OnboardingToggle { objectName: "toggleOn"; on: true }
            OnboardingToggle { objectName: "toggleOff" }
        }
    }
}
)",
            {},
            {}};
}

// Turns the comma-separated names into the list of maps that the rail shows, in the order given
// and with duplicates kept. The first unknown name ends the work with a refusal, so a partial list
// is not drawn.
UiShotScene rail(const UiShotRequest &request)
{
    QVariantList phases;
    // Skipping empty parts is what makes an empty argument mean no phases: "" gives an empty list.
    // Without it, "" would split into one empty name and be refused. "welcome,,ai" gives two
    // phases.
    const QStringList names =
            request.text(QStringLiteral("phases")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        // The name is trimmed, so "welcome, setup" works with a space after the comma.
        const std::optional<OnboardingPhase> phase = fromRawValue<OnboardingPhase>(name.trimmed());
        if (!phase)
            return UiShotScene::failure(
                    QStringLiteral("No phase named \"%1\" (phases: %2)")
                            .arg(name.trimmed(), rawValueList<OnboardingPhase>()));
        // The phase goes to QML as a map of strings and not as an enum value. The keys name,
        // labelKey and subKey are the rail's interface, and a renamed key would read as undefined
        // there.
        phases.append(QVariantMap{{QStringLiteral("name"), rawValue(*phase)},
                                  {QStringLiteral("labelKey"), labelKey(*phase)},
                                  {QStringLiteral("subKey"), subKey(*phase)}});
    }
    // The phases need a property of their own because they are a list, while args carries the
    // request's text. The active phase is such a text and is read straight from args. The height
    // is fixed at 740; the width is left to the view.
    return {R"(
import QtQuick
import Vexlo

JourneyRailView {
    objectName: "rail"
    implicitHeight: 740
    activePhase: args.phase
    phases: shotPhases
}
)",
            {{QStringLiteral("shotPhases"), phases}},
            {}};
}

// The arguments are text, so the opacity goes through Number() first: "0.9" becomes 0.9. The art
// stage is sized from its parent: 792 − 64 = 728 wide and 600 − 230 − 32 = 338 high, which leaves
// a margin of 32 at the sides and below.
UiShotScene backdrops(const UiShotRequest &)
{
    return {R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: 792
    implicitHeight: 600
    color: Quib.surfaceBackground

    AuroraView {
        objectName: "aurora"
        anchors.fill: parent
        opacity: Number(args.opacity)
    }

    MarkHalo {
        objectName: "halo"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 64
        PulseMark { objectName: "haloMark"; size: 66 }
    }

    ArtStage {
        objectName: "artStage"
        x: 32
        y: 230
        width: parent.width - 64
        height: parent.height - y - 32
        PulseMark { anchors.centerIn: parent; size: 52 }
    }
}
)",
            {},
            {}};
}

UiShotScene feature(const UiShotRequest &request)
{
    const QString name = request.text(QStringLiteral("feature"));
    // The parsed feature is used for the check alone. The QML reads the same text again as
    // args.feature, so what was checked is what FeatureArt gets.
    if (!fromRawValue<OnboardingFeature>(name))
        return UiShotScene::failure(QStringLiteral("No feature named \"%1\" (features: %2)")
                                            .arg(name, rawValueList<OnboardingFeature>()));
    return {R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: 728
    implicitHeight: 420
    color: Quib.surfaceBackground

    ArtStage {
        anchors.fill: parent
        FeatureArt { objectName: "featureArt"; anchors.centerIn: parent; feature: args.feature }
    }
}
)",
            {},
            {}};
}

// The step of that id, or the scene's refusal naming the ids there are.
std::optional<OnboardingStep> stepNamed(const QString &id, UiShotScene &refusal)
{
    QStringList ids;
    // The ids are gathered while searching. A match returns early with a copy of the step, which
    // outlives the temporary flow; without a match the loop has run to its end, so the refusal
    // names the whole flow.
    for (const OnboardingStep &step : OnboardingStep::fullFlow()) {
        if (step.id() == id)
            return step;
        ids.append(step.id());
    }
    // The out parameter is written on this path alone. A caller may read it just when the result
    // is empty.
    refusal = UiShotScene::failure(QStringLiteral("No step named \"%1\" (steps: %2)")
                                           .arg(id, ids.join(QStringLiteral(", "))));
    return std::nullopt;
}

// A scene that shows one step of the journey, as `shotStep`.
UiShotScene stepScene(const UiShotRequest &request, const char *qml)
{
    // hero and textBlock both come through here, so they share the lookup and its refusal. The
    // refusal is a default scene until stepNamed fills it, and it is returned just in that case.
    UiShotScene refusal;
    const std::optional<OnboardingStep> step =
            stepNamed(request.text(QStringLiteral("step")), refusal);
    if (!step)
        return refusal;
    // The step is copied into the variant, so the scene does not depend on the local optional.
    // Both QML texts rely on the name shotStep.
    return {qml, {{QStringLiteral("shotStep"), QVariant::fromValue(*step)}}, {}};
}

UiShotScene hero(const UiShotRequest &request)
{
    // The title argument has no default, which is why the QML tests for undefined before it falls
    // back to the step's own localized title. An empty title is still defined, so it replaces the
    // step's.
    return stepScene(request, R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: 792
    implicitHeight: 600
    color: Quib.surfaceBackground

    AuroraView { anchors.fill: parent; opacity: 0.9 }

    HeroPane {
        objectName: "hero"
        anchors.fill: parent
        step: shotStep
        title: args.title !== undefined ? args.title : Loc.L(shotStep.titleKey)
    }
}
)");
}

UiShotScene textBlock(const UiShotRequest &request)
{
    // The height follows the text: the block's implicit height plus 20, that is the 10 above it
    // from y and 10 below. The width stays at 728, so a longer title or lead makes the shot taller
    // and not wider.
    return stepScene(request, R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: 728
    implicitHeight: block.implicitHeight + 20
    color: Quib.surfaceBackground

    TextBlock {
        id: block
        objectName: "textBlock"
        y: 10
        width: parent.width
        step: shotStep
        title: args.title !== undefined ? args.title : Loc.L(shotStep.titleKey)
    }
}
)");
}

// An argument with a default always has a text to work with, such as "welcome" for the hero's
// step. The titles have nullopt instead, which keeps "not given" apart from "given as empty" for
// the QML's check.
const UiShotRegistration registration({
        {QStringLiteral("ob-controls"),
         QStringLiteral("the onboarding's eyebrows, buttons, dots, chips, key caps and toggles"),
         {},
         {},
         controls},
        {QStringLiteral("rail"),
         QStringLiteral("the journey rail of the onboarding window"),
         {},
         {{QStringLiteral("phase"), QStringLiteral("welcome"), QStringLiteral("the active phase")},
          {QStringLiteral("phases"), QStringLiteral("welcome,setup,discover,ai,finish"),
           QStringLiteral("the phases listed, comma-separated; empty: none")}},
         rail},
        {QStringLiteral("backdrops"),
         QStringLiteral("the aurora, the halo around the mark and the art stage"),
         {},
         {{QStringLiteral("opacity"), QStringLiteral("0.9"), QStringLiteral("the aurora's")}},
         backdrops},
        {QStringLiteral("feature"),
         QStringLiteral("a feature demonstration in its art stage"),
         {},
         {{QStringLiteral("feature"), QStringLiteral("inline"),
           QStringLiteral("inline, selection, cleanup, dictionary or pill")}},
         feature},
        {QStringLiteral("hero"),
         QStringLiteral("the hero pane of the first and last step"),
         {},
         {{QStringLiteral("step"), QStringLiteral("welcome"), QStringLiteral("the step's id")},
          {QStringLiteral("title"), std::nullopt,
           QStringLiteral("a title in place of the step's, «» marking brand words")}},
         hero},
        {QStringLiteral("text-block"),
         QStringLiteral("a step's eyebrow, title and lead above its pane"),
         {},
         {{QStringLiteral("step"), QStringLiteral("mic"), QStringLiteral("the step's id")},
          {QStringLiteral("title"), std::nullopt,
           QStringLiteral("a title in place of the step's, «» marking brand words")}},
         textBlock},
});

} // namespace
