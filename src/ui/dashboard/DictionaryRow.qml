// One correction pair: the wrong word struck through, an arrow, the correct word. A secondary
// click offers "delete", which removes the pair at once.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Item {
    id: row

    required property string entryId
    required property string wrongWord
    required property string correctWord
    // The last row has no hairline under it.
    property bool last: false

    signal deleteRequested()

    objectName: "dictionaryRow"
    implicitHeight: content.implicitHeight + 24
    Accessible.role: Accessible.ListItem
    Accessible.name: wrongWord + " → " + correctWord

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        QuibText {
            id: wrong
            objectName: "wrongWord"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: row.wrongWord
            face: "SpaceGrotesk-Light"
            size: 13
            color: Quib.textSecondary
            elide: Text.ElideRight

            // Drawn over the text: Qt's own strike-out takes the text's colour at full strength.
            Rectangle {
                objectName: "wrongWordStrike"
                x: 0
                width: Math.min(wrong.width, wrong.contentWidth)
                y: Math.round(wrong.height / 2)
                height: 1
                color: Quib.textSecondary
                opacity: 0.3
            }
        }
        QuibSymbol {
            name: "arrow.right"
            size: 10
            weight: "semibold"
            color: Quib.textQuaternary
        }
        QuibText {
            objectName: "correctWord"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: row.correctWord
            face: "SpaceGrotesk-Light"
            size: 13
            weight: Font.Medium
            color: Quib.textPrimary
            elide: Text.ElideRight
        }
    }

    QuibHairline {
        objectName: "dictionaryRowHairline"
        visible: !row.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    DeleteRowMenu {
        namePrefix: "dictionaryRow"
        onDeleteRequested: row.deleteRequested()
    }
}
