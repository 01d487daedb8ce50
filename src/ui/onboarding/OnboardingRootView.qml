// Stand-in for the onboarding flow until its steps are built: one button that completes it.
// `controller` is the window's OnboardingController.
import QtQuick
import QtQuick.Controls
import Vexlo

Rectangle {
    color: palette.window

    Column {
        anchors.centerIn: parent
        spacing: 24

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Vexlo"
            font.pixelSize: 32
        }
        Button {
            objectName: "completeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Loc.L("onboarding.done.cta")
            onClicked: controller.complete()
        }
    }
}
