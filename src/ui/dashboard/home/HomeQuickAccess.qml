// The quick settings card: the clean-up level as four segments that write
// "cleanup_aggressiveness" at every click, the recognition language as a chip that asks for the
// settings, and two chips to the dictionary and the snippets. Nothing here writes a setting but
// the segments.
//
//     HomeQuickAccess {
//         recognitionLanguage: language.value
//         onOpenLanguage: …; onOpenDictionary: …; onOpenSnippets: …
//     }
import QtQuick
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: card

    // The "language" setting as the page reads it.
    property string recognitionLanguage: "de"
    // A stored text that names no level shows light, and stays as it is until a click.
    readonly property string selectedLevel:
        HomeQuickChoices.selectedCleanupLevel(String(cleanup.value))
    // The chips beside the fields when they fit, else on a line of their own.
    readonly property bool chipsBeside:
        fields.implicitWidth + 24 + 16 + 24 + chipRow.implicitWidth <= content.width

    signal openLanguage()
    signal openDictionary()
    signal openSnippets()

    objectName: "quickAccess"
    implicitWidth: 720
    implicitHeight: content.implicitHeight + 44
    radius: 14
    color: Quib.surfaceCard
    antialiasing: true

    SettingValue {
        id: cleanup
        key: "cleanup_aggressiveness"
        fallback: "light"
    }

    QuibHairlineBorder {
        radius: 14
    }

    // The look the three chips share.
    component Chip: QuibButton {
        id: chip

        property bool brand: false
        property string symbol
        property string symbolWeight: "regular"
        property real symbolSize: 12
        property bool symbolLeading: true
        property color tint: Quib.textSecondary

        leftPadding: 14
        rightPadding: 14
        topPadding: 0
        bottomPadding: 0
        implicitHeight: 34
        contentItem: Row {
            spacing: 7
            layoutDirection: chip.symbolLeading ? Qt.LeftToRight : Qt.RightToLeft
            QuibSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: chip.symbol
                size: chip.symbolSize
                weight: chip.symbolWeight
                color: chip.brand ? Quib.brandMint : chip.tint
            }
            QuibText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                face: "SpaceGrotesk-Light"
                size: 13
                color: chip.brand ? Quib.brandMint : Quib.textSecondary
            }
        }
        background: Rectangle {
            radius: 10
            color: Quib.surfaceCard
            antialiasing: true
            QuibHairlineBorder {
                radius: 10
                color: chip.brand ? Qt.rgba(Quib.strokeBrand.r, Quib.strokeBrand.g,
                                            Quib.strokeBrand.b, Quib.strokeBrand.a * 0.5)
                                  : Quib.strokeHairline
            }
        }
    }

    Column {
        id: content
        x: 22
        y: 22
        width: card.width - 44
        spacing: 0

        QuibEyebrow {
            text: Loc.L("home.quick.eyebrow")
            color: Quib.textTertiary
        }
        QuibText {
            topPadding: 9
            text: Loc.L("home.quick.title")
            face: "DMSerifDisplay-Regular"
            size: 22
            color: Quib.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            width: 1
            height: 16
        }

        // Aligned at the bottom; the chips move to a line of their own when they do not fit
        // beside the fields with at least 16 between.
        GridLayout {
            id: quickRow
            objectName: "quickRow"
            width: parent.width
            columns: card.chipsBeside ? 3 : 1
            columnSpacing: 24
            rowSpacing: 16

            Row {
                id: fields
                Layout.alignment: Qt.AlignBottom
                spacing: 24

                Column {
                    objectName: "cleanupField"
                    spacing: 8

                    QuibEyebrow {
                        text: Loc.L("home.quick.cleanup")
                        color: Quib.textTertiary
                    }
                    Rectangle {
                        implicitWidth: segments.implicitWidth + 4
                        implicitHeight: segments.implicitHeight + 4
                        radius: 10
                        color: Quib.surfaceSunken
                        antialiasing: true

                        QuibHairlineBorder {
                            radius: 10
                        }

                        Row {
                            id: segments
                            x: 2
                            y: 2
                            spacing: 2

                            Repeater {
                                model: HomeQuickChoices.cleanupLevels

                                QuibButton {
                                    id: segment

                                    required property string modelData
                                    readonly property bool selected: card.selectedLevel === modelData

                                    objectName: "cleanupSegment"
                                    leftPadding: 11
                                    rightPadding: 11
                                    topPadding: 5
                                    bottomPadding: 5
                                    text: Loc.L("cleanup." + modelData)
                                    Accessible.checked: selected
                                    contentItem: QuibText {
                                        text: segment.text
                                        face: "SpaceGrotesk-Light"
                                        size: 13
                                        color: segment.selected ? Quib.textPrimary
                                                                : Quib.textSecondary
                                    }
                                    background: Rectangle {
                                        radius: 6
                                        color: segment.selected ? Quib.surfaceElevated
                                                                : "transparent"
                                        antialiasing: true
                                    }
                                    // The selected level too: a click always stores.
                                    onClicked: cleanup.value = modelData
                                }
                            }
                        }
                    }
                }

                Column {
                    objectName: "languageField"
                    spacing: 8

                    QuibEyebrow {
                        text: Loc.L("home.quick.language")
                        color: Quib.textTertiary
                    }
                    Chip {
                        objectName: "languageChip"
                        symbol: "chevron.down"
                        symbolSize: 10
                        symbolWeight: "medium"
                        symbolLeading: false
                        tint: Quib.textTertiary
                        text: (Loc.revision, HomeQuickChoices.languageChip(card.recognitionLanguage))
                        onClicked: card.openLanguage()
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 16
                visible: card.chipsBeside
            }

            Row {
                id: chipRow
                Layout.alignment: Qt.AlignBottom
                spacing: 8

                Chip {
                    objectName: "dictionaryChip"
                    symbol: "character.book.closed"
                    text: Loc.L("dashboard.nav.dictionary")
                    onClicked: card.openDictionary()
                }
                Chip {
                    objectName: "snippetChip"
                    brand: true
                    symbol: "plus"
                    symbolWeight: "semibold"
                    text: Loc.L("dashboard.nav.snippets")
                    onClicked: card.openSnippets()
                }
            }
        }
    }
}
