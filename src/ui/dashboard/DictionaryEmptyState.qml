// What the dictionary page shows without a single pair: a tile, a title, what the dictionary is
// for, the button that opens the add sheet, and the hint that a file can be imported.
import QtQuick
import QtQuick.Layouts
import Vexlo

Item {
    id: empty

    signal add()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.max(0, Math.min(implicitWidth, empty.width - 80))
        spacing: 16

        Rectangle {
            objectName: "emptyStateTile"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            implicitWidth: 56
            implicitHeight: 56
            radius: 14
            color: Quib.surfaceElevated

            QuibHairlineBorder {
                anchors.fill: parent
                radius: 14
            }
            QuibSymbol {
                anchors.centerIn: parent
                name: "character.book.closed"
                size: 24
                color: Quib.textTertiary
            }
        }
        QuibText {
            objectName: "emptyStateTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: empty.width - 80
            text: Loc.L("dictionary.empty.title")
            face: "DMSerifDisplay-Regular"
            size: 34
            lineSpacing: 4
            color: Quib.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        QuibText {
            objectName: "emptyStateSubtitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.min(380, empty.width - 80)
            text: Loc.L("dictionary.empty.subtitle")
            face: "SpaceGrotesk-Light"
            size: 13
            lineSpacing: 2
            color: Quib.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        QuibButton {
            id: cta
            objectName: "emptyStateAction"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            accessibleName: Loc.L("dictionary.empty.cta")
            implicitHeight: 32
            leftPadding: 16
            rightPadding: 16
            topPadding: 0
            bottomPadding: 0
            contentItem: Row {
                spacing: 6
                QuibSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    size: 11
                    weight: "medium"
                    color: "white"
                }
                QuibText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.L("dictionary.empty.cta")
                    face: "SpaceGrotesk-Light"
                    size: 13
                    weight: Font.Medium
                    color: "white"
                }
            }
            background: Rectangle {
                radius: 6
                color: Quib.brandPrimary
            }
            onClicked: empty.add()
        }
        QuibEyebrow {
            objectName: "emptyStateHint"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            text: Loc.L("dictionary.empty.hint")
            color: Quib.textTertiary
        }
    }
}
