// One dictation in the history list: time, a dot and the AI badge for a cleaned-up text, the
// text on one line, the application at the right. A click opens the detail, a secondary click
// offers "delete". Hover belongs to the row itself, so it cannot stay behind on a row the
// pointer has left.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

QuibButton {
    id: row

    required property int index
    required property string entryId
    required property string entryText
    required property bool hasRawText
    required property string timeText
    required property string appName

    readonly property bool hovering: hover.hovered

    signal opened(int index)
    signal deleteRequested(string entryId)

    objectName: "historyRow"
    accessibleName: entryText
    padding: 0
    implicitHeight: content.implicitHeight + 24
    onClicked: opened(index)

    HoverHandler {
        id: hover
    }

    DeleteRowMenu {
        namePrefix: "historyRow"
        onDeleteRequested: row.deleteRequested(row.entryId)
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            visible: row.hovering
            color: Quib.surfaceRowHover
        }
        QuibHairline {
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }

    contentItem: Item {
        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 12

            QuibText {
                objectName: "rowTime"
                Layout.preferredWidth: 54
                Layout.maximumWidth: 54
                text: row.timeText
                face: "GeistMono-Regular"
                size: 11
                color: Quib.textTertiary
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "rowDot"
                implicitWidth: 6
                implicitHeight: 6
                radius: 3
                color: row.hasRawText ? Quib.brandPrimary : Quib.textQuaternary
            }
            Item {
                objectName: "rowBadge"
                visible: row.hasRawText
                implicitWidth: badgeText.implicitWidth + 10
                implicitHeight: badgeText.implicitHeight + 2
                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: "transparent"
                    border.width: 1
                    border.color: Quib.brandMuted
                }
                QuibText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: Loc.L("history.badge.ai")
                    face: "GeistMono-Regular"
                    size: 10
                    weight: Font.Medium
                    tracking: 0.6
                    color: Quib.brandPrimary
                }
            }
            QuibText {
                objectName: "rowText"
                Layout.fillWidth: true
                Layout.rightMargin: 8
                text: row.entryText
                face: "SpaceGrotesk-Light"
                size: 13
                color: Quib.textPrimary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            QuibText {
                objectName: "rowApp"
                visible: row.appName !== ""
                Layout.maximumWidth: 90
                text: row.appName.toUpperCase()
                face: "GeistMono-Regular"
                size: 10
                tracking: 0.6
                color: Quib.textQuaternary
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }
        }
    }
}
