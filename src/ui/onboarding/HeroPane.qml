// The first and the last step fill the stage with this: the brand mark breathing in its halo,
// the eyebrow, the large two-colour title and the lead, centred. The last step ("done") has a
// smaller mark, a larger title, four fixed status chips and the settings hint; the chips read
// the same whatever the user set up.
//
//     HeroPane { anchors.fill: parent; step: controller.step }
import QtQuick
import Vexlo

Item {
    id: hero

    // An OnboardingStep (kind, eyebrowKey, titleKey, leadKey).
    property var step
    // The title before composition; the step's own unless a caller gives another.
    property string title: step ? Loc.L(step.titleKey) : ""

    readonly property bool done: step ? step.kind === "done" : false
    readonly property real contentWidth: Math.max(0, width - 48)

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: hero.contentWidth

        MarkHalo {
            objectName: "heroHalo"
            anchors.horizontalCenter: parent.horizontalCenter

            BreatheEffect {
                objectName: "heroBreathe"

                PulseMark {
                    objectName: "heroMark"
                    size: hero.done ? 60 : 66
                }
            }
        }

        Item { width: 1; height: 26 }

        OnboardingEyebrow {
            objectName: "heroEyebrow"
            anchors.horizontalCenter: parent.horizontalCenter
            text: hero.step ? Loc.L(hero.step.eyebrowKey) : ""
            showDot: true
        }

        Item { width: 1; height: 16 }

        // Styled from escaped runs: a title or a translation never becomes markup.
        QuibText {
            objectName: "heroTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(540, parent.width)
            text: OnboardingTitle.styled(hero.title, Quib.brandPrimary, Quib.textPrimary)
            textFormat: Text.StyledText
            Accessible.name: OnboardingTitle.plain(hero.title)
            face: "DMSerifDisplay-Regular"
            size: hero.done ? 60 : 48
            lineSpacing: 2
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 18 }

        QuibText {
            objectName: "heroLead"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(430, parent.width)
            text: hero.step ? Loc.L(hero.step.leadKey) : ""
            face: "SpaceGrotesk-Light"
            size: 16
            weight: Font.Normal
            lineSpacing: 3
            color: Quib.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: hero.done
            visible: active
            sourceComponent: Column {
                Item { width: 1; height: 26 }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8

                    Repeater {
                        model: [
                            { kind: "ok", symbol: "checkmark", key: "onboarding.done.chip.mic" },
                            { kind: "ok", symbol: "checkmark", key: "onboarding.done.chip.a11y" },
                            { kind: "ok", symbol: "checkmark", key: "onboarding.done.chip.ki" },
                            { kind: "idle", symbol: "keyboard", key: "onboarding.done.chip.hotkey" }
                        ]

                        OnboardingStatusChip {
                            required property var modelData

                            objectName: "doneChip"
                            anchors.verticalCenter: parent.verticalCenter
                            kind: modelData.kind
                            symbol: modelData.symbol
                            text: Loc.L(modelData.key)
                        }
                    }
                }

                Item { width: 1; height: 22 }

                QuibText {
                    objectName: "settingsHint"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Loc.L("onboarding.done.settingshint")
                    face: "SpaceGrotesk-Light"
                    size: 12.5
                    weight: Font.Normal
                    color: Quib.textQuaternary
                }
            }
        }
    }
}
