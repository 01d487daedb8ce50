// One row of a settings group: a title with an optional line under it on the left, the row's
// control on the right. Every row but the first of its group draws the hairline above it.
import QtQuick
import QtQuick.Layouts
import Vexlo

Item {
    id: row

    property string title
    property string detail
    property color detailColor: Quib.textSecondary
    default property alias control: trailing.data

    readonly property bool firstInGroup: !parent || parent.children[0] === row

    Layout.fillWidth: true
    implicitHeight: Math.max(labels.implicitHeight, trailing.implicitHeight) + 24

    QuibHairline {
        visible: !row.firstInGroup
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
    }

    ColumnLayout {
        id: labels
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: trailing.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        QuibText {
            Layout.fillWidth: true
            visible: text !== ""
            text: row.title
            face: "SpaceGrotesk-Light"
            size: 13
            weight: Font.Medium
            wrapMode: Text.Wrap
        }
        QuibText {
            objectName: row.objectName !== "" ? row.objectName + "Detail" : ""
            Layout.fillWidth: true
            visible: text !== ""
            text: row.detail
            size: 11
            color: row.detailColor
            wrapMode: Text.Wrap
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
