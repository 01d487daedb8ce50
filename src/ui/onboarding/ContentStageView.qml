// The right part of the onboarding window: one step at a time under a top bar (the language
// capsule, the step counter, the skip button) and above a footer (back, the dots, the way
// forward). All movement goes through the controller; the stage only reads its `index`, `step`
// and `blocked`.
//
// The step's content is made anew at every change of index, so each pane starts from its initial
// state; it fades and slides in from the bottom edge while the one before leaves the same way.
//
//     ContentStageView { controller: onboardingController }
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vexlo

Item {
    id: stage

    // The window's OnboardingController.
    property var controller

    readonly property int index: controller ? controller.index : 0
    readonly property int count: controller ? controller.count : 0
    readonly property var step: controller ? controller.step : null
    readonly property bool heroOrDone: step !== null && (step.kind === "hero" || step.kind === "done")
    readonly property bool last: index === count - 1
    readonly property string primaryLabel: step && step.ctaKey !== "" ? Loc.L(step.ctaKey)
                                                                     : Loc.L("onboarding.nav.next")

    function twoDigits(number) {
        return number < 10 && number >= 0 ? "0" + number : String(number)
    }

    Rectangle {
        anchors.fill: parent
        color: Quib.surfaceBackground
    }

    AuroraView {
        anchors.fill: parent
        opacity: 0.9
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "topBar"
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 20
            spacing: 10

            OnboardingLanguagePicker {
                Layout.alignment: Qt.AlignVCenter
            }

            Item { Layout.fillWidth: true }

            Row {
                objectName: "counter"
                Layout.alignment: Qt.AlignVCenter
                spacing: 4

                QuibText {
                    objectName: "counterPosition"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: stage.twoDigits(stage.index + 1)
                    face: "GeistMono-Regular"
                    size: 11
                    tracking: 1
                    color: Quib.textTertiary
                }

                QuibText {
                    objectName: "counterCount"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: "/ " + stage.twoDigits(stage.count)
                    face: "GeistMono-Regular"
                    size: 11
                    tracking: 1
                    color: Quib.textQuaternary
                }
            }

            // Made only while shown: a control made hidden reports no place over AT-SPI.
            Loader {
                Layout.alignment: Qt.AlignVCenter
                active: !stage.heroOrDone
                visible: active
                sourceComponent: OnboardingButton {
                    objectName: "skipButton"
                    kind: "ghost"
                    small: true
                    text: Loc.L("onboarding.nav.skip")
                    onClicked: stage.controller.skip()
                }
            }
        }

        QQC.StackView {
            id: content
            objectName: "stepContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // Each page keeps the step it was made for, also while it leaves.
            function pageProperties() {
                return { stepIndex: stage.controller.index, step: stage.controller.step }
            }

            Component.onCompleted: if (stage.controller) push(stepPage, pageProperties(), QQC.StackView.Immediate)

            replaceEnter: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.OutQuad }
                    NumberAnimation { property: "y"; from: content.height; to: 0; duration: 280; easing.type: Easing.OutQuad }
                }
            }
            replaceExit: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 280; easing.type: Easing.OutQuad }
                    NumberAnimation { property: "y"; from: 0; to: content.height; duration: 280; easing.type: Easing.OutQuad }
                }
            }

            Connections {
                target: stage.controller
                function onFlowChanged() { content.replace(null, stepPage, content.pageProperties()) }
            }
        }

        RowLayout {
            objectName: "footer"
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 14
            Layout.bottomMargin: 22
            spacing: 12

            // Kept in its place on the first step, but not there for the eye, the pointer or a
            // screen reader.
            OnboardingButton {
                objectName: "backButton"
                Layout.alignment: Qt.AlignVCenter
                kind: "ghost"
                text: Loc.L("onboarding.nav.back")
                enabled: stage.index > 0
                opacity: stage.index > 0 ? 1 : 0
                Accessible.ignored: stage.index === 0
                onClicked: stage.controller.back()
            }

            Item { Layout.fillWidth: true }

            OnboardingDots {
                objectName: "stepDots"
                Layout.alignment: Qt.AlignVCenter
                count: stage.count
                index: stage.index
            }

            Item { Layout.fillWidth: true }

            OnboardingButton {
                objectName: "primaryButton"
                Layout.alignment: Qt.AlignVCenter
                text: stage.primaryLabel
                trailingSymbol: "arrow.right"
                labelMinimumWidth: stage.last ? 132 : 96
                enabled: stage.controller ? !stage.controller.blocked : false
                onClicked: stage.controller.next()
            }
        }
    }

    Component {
        id: stepPage

        // One step's content: the hero pane for the first and the last step, otherwise the
        // step's words above its pane in the art stage. A focus scope: the stack gives the focus
        // to its page after the transition, and the page passes it on to a field of its pane.
        FocusScope {
            id: page

            objectName: "stepPage"

            property int stepIndex
            property var step

            readonly property bool hero: step.kind === "hero" || step.kind === "done"

            Component { id: micArt; MicPermissionArt { controller: stage.controller } }
            Component { id: a11yArt; A11yPermissionArt { controller: stage.controller } }
            Component { id: hotkeyArt; HotkeyArt { } }
            Component { id: parakeetArt; ParakeetArt { controller: stage.controller } }
            Component { id: featureArt; FeatureArt { feature: page.step.feature } }
            Component { id: aiArt; AISetupArt { } }
            Component { id: tryItArt; TryItArt { controller: stage.controller } }

            Loader {
                anchors.fill: parent
                active: page.hero
                sourceComponent: HeroPane {
                    objectName: "heroPane"
                    step: page.step
                }
            }

            Loader {
                anchors.fill: parent
                active: !page.hero
                sourceComponent: ColumnLayout {
                    spacing: 0

                    TextBlock {
                        objectName: "stepText"
                        Layout.fillWidth: true
                        Layout.leftMargin: 32
                        Layout.rightMargin: 32
                        Layout.topMargin: 10
                        step: page.step
                    }

                    ArtStage {
                        objectName: "stepArtStage"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.leftMargin: 32
                        Layout.rightMargin: 32
                        Layout.topMargin: 18
                        Layout.bottomMargin: 6

                        Loader {
                            objectName: "stepArt"
                            anchors.centerIn: parent
                            sourceComponent: {
                                switch (page.step.kind) {
                                case "permMic": return micArt
                                case "permA11y": return a11yArt
                                case "hotkey": return hotkeyArt
                                case "parakeet": return parakeetArt
                                case "feature": return featureArt
                                case "ai": return aiArt
                                case "tryIt": return tryItArt
                                default: return null
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
