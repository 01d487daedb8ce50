// The language capsule at the leading end of the onboarding's top bar: a globe, the name of the
// language in use and a chevron. A click opens the list of the application languages, the system
// entry first, a check mark at the chosen one; choosing an entry switches the whole application
// at once through Loc.language. The seven names are the languages' own, the same in every
// language.
//
//     OnboardingLanguagePicker { }
import QtQuick
import QtQuick.Templates as T
import Vexlo

QuibButton {
    id: picker

    // An unknown stored text reads as "system" already.
    readonly property string chosen: Loc.language
    readonly property string effective: Loc.effectiveLanguage
    readonly property alias menuOpen: menu.opened

    function label(language) {
        return language === "system" ? Loc.L("settings.language.system") : Loc.ownName(language)
    }

    function choose(language) {
        menu.close()
        Loc.language = language
    }

    objectName: "languagePicker"
    text: Loc.ownName(effective)
    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 28
    onClicked: menu.opened ? menu.close() : menu.open()

    contentItem: Row {
        spacing: 6

        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "globe"
            size: 11
            color: Quib.textTertiary
        }

        QuibText {
            objectName: "languagePickerText"
            anchors.verticalCenter: parent.verticalCenter
            text: picker.text
            face: "SpaceGrotesk-Light"
            size: 12
            weight: Font.Medium
            color: Quib.textTertiary
        }

        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 8
            weight: "semibold"
            color: Quib.textTertiary
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Quib.surfaceCard

        QuibHairlineBorder {
            radius: parent.radius
            color: Quib.strokeHairline
        }
    }

    T.Popup {
        id: menu
        objectName: "languageMenu"
        y: picker.height + 4
        padding: 5
        // A press on the capsule is its own click: it closes the open menu.
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        implicitWidth: entries.implicitWidth + leftPadding + rightPadding
        implicitHeight: entries.implicitHeight + topPadding + bottomPadding

        background: Rectangle {
            radius: 8
            color: Quib.surfaceElevated

            QuibHairlineBorder {
                radius: 8
                color: Quib.strokeStrong
            }
        }

        contentItem: Column {
            id: entries

            Repeater {
                id: entryRepeater
                model: Loc.languages

                QuibButton {
                    id: entry

                    required property string modelData
                    readonly property bool ticked: modelData === picker.chosen

                    objectName: "languageEntry_" + modelData
                    width: Math.max(implicitWidth, entries.widest)
                    text: picker.label(modelData)
                    leftPadding: 8
                    rightPadding: 12
                    topPadding: 0
                    bottomPadding: 0
                    implicitHeight: 26
                    Accessible.role: Accessible.MenuItem
                    Accessible.checkable: true
                    Accessible.checked: ticked
                    onClicked: picker.choose(modelData)

                    contentItem: Row {
                        spacing: 6

                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14

                            QuibSymbol {
                                objectName: "languageTick_" + entry.modelData
                                anchors.centerIn: parent
                                visible: entry.ticked
                                name: "checkmark"
                                size: 10
                                weight: "semibold"
                                color: Quib.textPrimary
                            }
                        }

                        QuibText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.text
                            face: "SpaceGrotesk-Light"
                            size: 13
                            color: Quib.textPrimary
                        }
                    }

                    background: Rectangle {
                        radius: 5
                        color: entry.down || entry.hovered ? Quib.surfaceRowHover : "transparent"
                    }
                }
            }

            // The widest entry's natural width, so every row takes clicks across the menu.
            readonly property real widest: {
                let widest = 0
                for (let i = 0; i < entryRepeater.count; ++i) {
                    const item = entryRepeater.itemAt(i)
                    if (item)
                        widest = Math.max(widest, item.implicitWidth)
                }
                return widest
            }
        }
    }
}
