// The recording pill in its looks: recording (cancel, swinging bars, stop), the step after it,
// and at rest with its caption. Drawings only: they share nothing with the real pill, and their
// buttons do nothing.
import QtQuick
import Vexlo

Column {
    id: art

    readonly property color pillFill: Qt.rgba(26 / 255, 26 / 255, 24 / 255, 0.86)

    spacing: 22

    Rectangle {
        objectName: "pillRecording"
        anchors.horizontalCenter: parent.horizontalCenter
        width: recording.implicitWidth + 24
        height: recording.implicitHeight + 18
        radius: height / 2
        color: art.pillFill

        QuibHairlineBorder {
            radius: parent.radius
            color: Qt.rgba(1, 1, 1, 0.12)
        }

        Row {
            id: recording
            anchors.centerIn: parent
            spacing: 12

            Rectangle {
                objectName: "pillCancel"
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                radius: 13
                color: Qt.rgba(1, 1, 1, 0.10)
                antialiasing: true

                QuibSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 10
                    weight: "bold"
                    color: Quib.textSecondary
                }
            }

            WaveformBars {
                objectName: "pillBars"
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(1, 1, 1, 0.72)
                heights: [6, 12, 18, 22, 18, 12, 7, 14, 10]
            }

            Rectangle {
                objectName: "pillStop"
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                radius: 13
                color: Quib.statusError
                antialiasing: true

                QuibSymbol {
                    anchors.centerIn: parent
                    name: "stop.fill"
                    size: 10
                    color: "white"
                }
            }
        }
    }

    DemoPill {
        objectName: "pillTranscribing"
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: "sparkles"
        label: Loc.L("onboarding.feature.pill.transcribe")
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Rectangle {
            objectName: "pillResting"
            anchors.horizontalCenter: parent.horizontalCenter
            width: restingDots.implicitWidth + 36
            height: restingDots.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(26 / 255, 26 / 255, 24 / 255, 0.82)

            QuibHairlineBorder {
                radius: parent.radius
                color: Qt.rgba(1, 1, 1, 0.12)
            }

            Row {
                id: restingDots
                anchors.centerIn: parent
                spacing: 5

                Repeater {
                    model: 3
                    Rectangle {
                        width: 5
                        height: 5
                        radius: 2.5
                        color: Quib.brandPrimary
                        antialiasing: true
                    }
                }
            }
        }

        QuibText {
            objectName: "pillIdleCaption"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Loc.L("onboarding.feature.pill.idle")
            face: "GeistMono-Regular"
            size: 9.5
            tracking: 1.1
            font.capitalization: Font.AllUppercase
            color: Quib.textQuaternary
        }
    }
}
