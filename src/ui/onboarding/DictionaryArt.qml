// The personal dictionary as a card: its title, an add button that is only a drawing, and one
// checked row per word of `entries`, shown as they stand.
import QtQuick
import Vexlo

Rectangle {
    id: art

    property var entries: []

    implicitWidth: 300
    implicitHeight: column.implicitHeight
    radius: 14
    color: Quib.surfaceCard

    QuibHairlineBorder {
        radius: 14
    }

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, add.height) + 20

            Row {
                id: title
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                QuibSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "book"
                    size: 12
                    color: Quib.brandPrimary
                }
                QuibText {
                    objectName: "dictionaryTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.L("onboarding.feature.dictionary.title")
                    face: "GeistMono-Regular"
                    size: 10
                    weight: Font.Medium
                    tracking: 1
                    font.capitalization: Font.AllUppercase
                    color: Quib.textTertiary
                }
            }

            Rectangle {
                id: add
                objectName: "dictionaryAdd"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 6
                color: Quib.brandFaint

                QuibSymbol {
                    anchors.centerIn: parent
                    name: "plus"
                    size: 11
                    weight: "semibold"
                    color: Quib.brandBright
                }
            }
        }

        QuibHairline {
            width: parent.width
        }

        Column {
            width: parent.width
            topPadding: 4
            bottomPadding: 4

            Repeater {
                model: art.entries

                Item {
                    required property string modelData

                    width: parent.width
                    height: word.implicitHeight + 16

                    QuibSymbol {
                        id: check
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark"
                        size: 11
                        weight: "bold"
                        color: Quib.brandPrimary
                    }
                    QuibText {
                        id: word
                        objectName: "dictionaryWord"
                        anchors.left: check.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        face: "SpaceGrotesk-Light"
                        size: 13.5
                        color: Quib.textPrimary
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
