// The heading of one day in the history list: its name, the short date, how many entries.
// Opaque, so rows scrolling under a pinned heading are hidden.
import QtQuick
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: header

    // {label, subLabel, hasSubLabel, count}
    property var group: ({})

    objectName: "groupHeader"
    color: Quib.surfaceBackground
    implicitHeight: headerRow.implicitHeight + 28
    Accessible.role: Accessible.Heading
    Accessible.name: (group.label || "") + (group.hasSubLabel ? " " + group.subLabel : "")

    RowLayout {
        id: headerRow
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 20
        anchors.bottomMargin: 8
        spacing: 12

        QuibText {
            id: label
            objectName: "groupLabel"
            Layout.alignment: Qt.AlignBaseline
            text: header.group.label || ""
            face: "DMSerifDisplay-Regular"
            size: 20
            color: Quib.textPrimary
        }
        QuibEyebrow {
            objectName: "groupSubLabel"
            Layout.alignment: Qt.AlignBaseline
            visible: header.group.hasSubLabel === true
            text: header.group.subLabel || ""
            color: Quib.textTertiary
        }
        QuibEyebrow {
            objectName: "groupCount"
            Layout.alignment: Qt.AlignBaseline
            text: Loc.L("history.entries.count", header.group.count || 0)
            color: Quib.textTertiary
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
