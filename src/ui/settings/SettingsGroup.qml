// One group of a settings pane, as a grouped form draws it: a header in the serif face (with
// optional items at its end), a card holding the group's rows, and an optional note under it.
//
//     SettingsGroup {
//         title: Loc.L("permissions.required.header")
//         footer: Loc.L("permissions.accessibility.footer")
//         headerItems: SettingsButton { … }
//         SettingsRow { … }
//     }
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: group

    property string title
    property string footer
    property alias headerItems: headerExtras.data
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 2
        spacing: 8

        QuibText {
            Layout.fillWidth: true
            text: group.title
            face: "DMSerifDisplay-Regular"
            size: 16
            color: Quib.textPrimary
            elide: Text.ElideRight
        }

        Row {
            id: headerExtras
            spacing: 8
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 10
        color: Quib.surfaceCard

        ColumnLayout {
            id: card
            width: parent.width
            spacing: 0
        }

        QuibHairlineBorder {
            radius: 10
        }
    }

    QuibText {
        objectName: group.objectName !== "" ? group.objectName + "Footer" : ""
        Layout.fillWidth: true
        Layout.leftMargin: 2
        Layout.rightMargin: 2
        visible: group.footer !== ""
        text: group.footer
        size: 11
        color: Quib.textSecondary
        wrapMode: Text.Wrap
    }
}
