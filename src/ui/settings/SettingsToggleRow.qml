// A row that is one switch: its title on the left (also its accessible name), the switch on the
// right, an optional line under the title. A click anywhere on the row flips it.
import QtQuick
import QtQuick.Layouts
import Vexlo

QuibToggle {
    id: toggle

    property string detail
    property color detailColor: Quib.textSecondary

    readonly property bool firstInGroup: !parent || parent.children[0] === toggle

    Layout.fillWidth: true
    leftPadding: 14
    rightPadding: 14
    topPadding: 12
    bottomPadding: 12

    contentItem: Item {
        implicitWidth: labels.implicitWidth + 16 + track.width
        implicitHeight: Math.max(labels.implicitHeight, track.height)

        ColumnLayout {
            id: labels
            anchors.left: parent.left
            anchors.right: track.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            QuibText {
                Layout.fillWidth: true
                text: toggle.text
                face: "SpaceGrotesk-Light"
                size: 13
                weight: Font.Medium
                wrapMode: Text.Wrap
            }
            QuibText {
                objectName: toggle.objectName !== "" ? toggle.objectName + "Detail" : ""
                Layout.fillWidth: true
                visible: text !== ""
                text: toggle.detail
                size: 11
                color: toggle.detailColor
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            id: track
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 18
            radius: height / 2
            color: toggle.checked ? Quib.brandPrimary : Quib.strokeStrong
            opacity: toggle.enabled ? 1 : 0.4

            Rectangle {
                x: toggle.checked ? parent.width - width - 2 : 2
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                radius: 7
                color: "white"
                Behavior on x {
                    NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                }
            }
        }
    }

    background: Item {
        QuibHairline {
            visible: !toggle.firstInGroup
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
        }
    }
}
