// The status row of a panel's content: a tinted round icon (pulsing while `animating`), a title
// of at most two lines that shrinks a little before it is cut, and a one-line detail. Title and
// detail are shown as plain text: error messages and provider names reach them.
import QtQuick
import Vexlo

Item {
    id: row

    property string icon
    property string title
    property string detail
    property color tint: Quib.brandPrimary
    property bool animating: false

    implicitWidth: badge.width + layout.spacing + texts.implicitWidth
    implicitHeight: Math.max(78, layout.implicitHeight)

    // How many lines the title takes at the two larger sizes (Qt's own fitting ignores a
    // maximum line count).
    component TitleMeasure: QuibText {
        visible: false
        width: texts.width
        text: row.title
        face: "SpaceGrotesk-Light"
        weight: 600
        wrapMode: Text.Wrap
    }
    TitleMeasure { id: titleAt15; size: 15 }
    TitleMeasure { id: titleAt14; size: 14 }

    Row {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            id: badge
            objectName: row.objectName ? row.objectName + "Icon" : ""
            width: 36
            height: 36
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.12 * row.tint.a)
                antialiasing: true

                QuibHairlineBorder {
                    radius: parent.radius
                    color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.22 * row.tint.a)
                }
            }

            QuibSymbol {
                objectName: row.objectName ? row.objectName + "Symbol" : ""
                anchors.centerIn: parent
                name: row.icon
                size: 15
                weight: "semibold"
                color: row.tint
                pulsing: row.animating
            }
        }

        Column {
            id: texts
            width: layout.width - badge.width - layout.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            QuibText {
                objectName: row.objectName ? row.objectName + "Title" : ""
                width: parent.width
                text: row.title
                face: "SpaceGrotesk-Light"
                // Shrinks to 0.86 of its size (13 of 15 pixels) before it is cut.
                size: titleAt15.lineCount <= 2 ? 15 : titleAt14.lineCount <= 2 ? 14 : 13
                weight: 600
                color: Quib.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            QuibText {
                objectName: row.objectName ? row.objectName + "Detail" : ""
                width: parent.width
                text: row.detail
                face: "GeistMono-Regular"
                size: 11
                weight: Font.Medium
                color: Quib.textTertiary
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
