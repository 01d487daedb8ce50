// A floating translation card, as the translate panel shows one: the language, the default
// shortcut that opens it, the translated text and a copy button that is only a drawing.
import QtQuick
import Vexlo

Item {
    id: art

    implicitWidth: 290
    implicitHeight: card.height

    QuibSoftShape {
        anchors.fill: card
        radius: 18
        color: Qt.rgba(0, 0, 0, 0.45)
        blur: 15
        offset: Qt.point(0, 18)
    }

    Rectangle {
        id: card
        width: parent.width
        height: content.implicitHeight + 32
        radius: 18
        color: Qt.rgba(28 / 255, 28 / 255, 26 / 255, 0.92)

        QuibHairlineBorder {
            radius: 18
            color: Quib.strokeStrong
        }

        Column {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14

            Item {
                width: parent.width
                height: Math.max(language.implicitHeight, shortcut.implicitHeight)

                Row {
                    id: language
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    QuibSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "character.book.closed"
                        size: 12
                        color: Quib.brandPrimary
                    }
                    QuibText {
                        objectName: "selectionLanguage"
                        anchors.verticalCenter: parent.verticalCenter
                        text: Loc.L("onboarding.feature.selection.lang")
                        face: "GeistMono-Regular"
                        size: 10
                        weight: Font.Medium
                        tracking: 1
                        color: Quib.textTertiary
                    }
                }

                // The shortcut as it comes out of the box, not the one the user recorded.
                QuibText {
                    id: shortcut
                    objectName: "selectionShortcut"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: DefaultShortcuts.title("translateSelection")
                    face: "GeistMono-Regular"
                    size: 10
                    color: Quib.textQuaternary
                }
            }

            QuibText {
                objectName: "selectionTranslation"
                width: parent.width
                text: Loc.L("onboarding.feature.selection.text")
                face: "DMSerifDisplay-Regular"
                size: 18
                lineSpacing: 3
                wrapMode: Text.Wrap
                color: Quib.textPrimary
            }

            Rectangle {
                objectName: "selectionCopy"
                anchors.right: parent.right
                width: copy.implicitWidth + 24
                height: 32
                radius: 6
                color: Quib.brandPrimary

                Row {
                    id: copy
                    anchors.centerIn: parent
                    spacing: 6

                    QuibSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "doc.on.doc"
                        size: 12
                        color: OB.brandOn
                    }
                    QuibText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Loc.L("onboarding.feature.selection.copy")
                        face: "SpaceGrotesk-Light"
                        size: 13
                        weight: Font.DemiBold
                        color: OB.brandOn
                    }
                }
            }
        }
    }
}
