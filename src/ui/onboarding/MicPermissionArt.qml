// The microphone step's pane: a drawing of the system's permission alert whose allow button
// really asks for the microphone (one request per click), and under it a chip with the status.
// The deny button is part of the drawing and takes no clicks.
//
//     MicPermissionArt { controller: onboardingController }
import QtQuick
import Vexlo

Column {
    id: art

    // The window's OnboardingController, or anything with its `permissions`.
    property var controller

    readonly property string status: requests.microphone
    readonly property bool granted: status === "granted"
    readonly property bool denied: status === "denied" || status === "restricted"

    spacing: 18

    PermissionsFace {
        id: requests
        permissions: art.controller ? art.controller.permissions : null
    }

    Item {
        id: dialog
        objectName: "permDialog"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 280
        height: dialogContent.implicitHeight + 40

        QuibSoftShape {
            anchors.fill: parent
            shape: QuibSoftShape.Rectangle
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.55)
            blur: 40
            offset: Qt.point(0, 30)
        }

        Rectangle {
            anchors.fill: parent
            radius: 18
            color: Qt.rgba(54 / 255, 54 / 255, 52 / 255, 0.92)
            antialiasing: true

            QuibHairlineBorder {
                radius: 18
                color: Qt.rgba(1, 1, 1, 0.12)
            }
        }

        Column {
            id: dialogContent
            x: 20
            y: 20
            width: parent.width - 40

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 52
                height: 52 + 12

                QuibSoftShape {
                    width: 52
                    height: 52
                    shape: QuibSoftShape.Rectangle
                    radius: 12
                    color: OB.brandGlow
                    blur: 9
                    offset: Qt.point(0, 6)
                }

                Rectangle {
                    width: 52
                    height: 52
                    radius: 12
                    antialiasing: true
                    gradient: Gradient {
                        GradientStop { position: 0; color: Quib.brandBright }
                        GradientStop { position: 1; color: OB.brandDeep }
                    }

                    QuibSymbol {
                        anchors.centerIn: parent
                        name: "mic.fill"
                        size: 24
                        weight: "medium"
                        color: "white"
                    }
                }
            }

            QuibText {
                objectName: "micDialogTitle"
                width: parent.width
                text: Loc.L("onboarding.mic.dialog.title")
                face: "SpaceGrotesk-Light"
                size: 14
                weight: Font.DemiBold
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 6 }

            QuibText {
                objectName: "micDialogBody"
                width: parent.width
                text: Loc.L("onboarding.mic.dialog.body")
                face: "SpaceGrotesk-Light"
                size: 12
                color: Qt.rgba(1, 1, 1, 0.62)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineSpacing: 1.5
            }

            Item { width: 1; height: 16 }

            Row {
                id: answers
                width: parent.width
                spacing: 8

                readonly property real answerWidth: (width - spacing) / 2

                // Drawn only: the user cannot refuse from here.
                Rectangle {
                    objectName: "micDeny"
                    width: answers.answerWidth
                    height: 30
                    radius: 6
                    color: Qt.rgba(1, 1, 1, 0.08)
                    opacity: 0.7

                    QuibText {
                        anchors.centerIn: parent
                        text: Loc.L("onboarding.mic.deny")
                        face: "SpaceGrotesk-Light"
                        size: 12.5
                        weight: Font.Medium
                        color: "white"
                    }
                }

                QuibButton {
                    id: allow
                    objectName: "micAllow"
                    width: answers.answerWidth
                    height: 30
                    padding: 0
                    text: Loc.L("onboarding.mic.allow")
                    onClicked: requests.requestMicrophone()

                    contentItem: QuibText {
                        text: allow.text
                        face: "SpaceGrotesk-Light"
                        size: 12.5
                        weight: Font.DemiBold
                        color: OB.brandOn
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    background: Rectangle {
                        radius: 6
                        color: Quib.brandPrimary
                    }
                }
            }
        }
    }

    OnboardingStatusChip {
        objectName: "micChip"
        anchors.horizontalCenter: parent.horizontalCenter
        kind: art.granted ? "ok" : "idle"
        symbol: art.granted ? "checkmark" : "mic"
        text: Loc.L(art.granted ? "onboarding.mic.chip.active"
                                : art.denied ? "onboarding.mic.chip.denied"
                                             : "onboarding.mic.chip.idle")
    }
}
