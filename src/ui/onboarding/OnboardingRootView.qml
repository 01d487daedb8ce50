// Stand-in for the onboarding window until its views are built: the current step's eyebrow,
// two-colour title and lead, with the back, skip and primary buttons. `controller` is the
// window's OnboardingController.
import QtQuick
import QtQuick.Controls
import Vexlo

Rectangle {
    id: root

    readonly property var step: controller.step
    readonly property bool heroOrDone: step.kind === "hero" || step.kind === "done"

    color: palette.window

    Column {
        anchors.centerIn: parent
        width: parent.width - 160
        spacing: 16

        Label {
            objectName: "eyebrowText"
            width: parent.width
            text: Loc.L(root.step.eyebrowKey)
            textFormat: Text.PlainText
            opacity: 0.7
        }
        Label {
            objectName: "titleText"
            width: parent.width
            text: OnboardingTitle.styled(Loc.L(root.step.titleKey), Quib.brandPrimary, palette.windowText)
            textFormat: Text.StyledText
            Accessible.name: OnboardingTitle.plain(Loc.L(root.step.titleKey))
            font.pixelSize: 32
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "leadText"
            width: parent.width
            text: Loc.L(root.step.leadKey)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Row {
            spacing: 12

            // Made only while shown: a button made hidden keeps reporting an empty place over
            // AT-SPI once it is shown.
            Loader {
                active: controller.index > 0
                visible: active
                sourceComponent: Button {
                    objectName: "backButton"
                    text: Loc.L("onboarding.nav.back")
                    onClicked: controller.back()
                    Accessible.onPressAction: controller.back()
                }
            }
            Loader {
                active: !root.heroOrDone
                visible: active
                sourceComponent: Button {
                    objectName: "skipButton"
                    text: Loc.L("onboarding.nav.skip")
                    onClicked: controller.skip()
                    Accessible.onPressAction: controller.skip()
                }
            }
            Button {
                objectName: "primaryButton"
                enabled: !controller.blocked
                text: Loc.L(root.step.ctaKey !== "" ? root.step.ctaKey : "onboarding.nav.next")
                onClicked: controller.next()
                Accessible.onPressAction: if (enabled) controller.next()
            }
        }
    }
}
