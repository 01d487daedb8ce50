// The dashboard's left column: the mark and wordmark, the page list with the history count, and
// the footer with the shortcut, speech model, recognition language, version and the profile row.
// It keeps no state: the shell owns the selection and answers choose() and openAccount().
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Vexlo

Rectangle {
    id: sidebar

    property string selection: "home"
    property int historyCount: 0

    signal choose(string section)
    signal openAccount()

    color: Quib.surfaceSunken

    SettingValue { id: language; key: "language"; fallback: "de" }
    SettingValue { id: sttProvider; key: "stt_provider"; fallback: "parakeet" }
    SettingValue { id: profileDisplayName; key: "profile_display_name"; fallback: "" }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Mark and wordmark; the wordmark is a name, not a text to translate.
        Row {
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            spacing: 8

            PulseMark {
                objectName: "brandMark"
                anchors.verticalCenter: parent.verticalCenter
                size: 22
                width: 22
                height: 22
            }

            Row {
                objectName: "wordmark"
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 2
                spacing: 1

                QuibText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Arvo"
                    face: "SpaceGrotesk-Light"
                    size: 20
                    weight: Font.Medium
                    tracking: -0.4
                    color: Qt.rgba(142 / 255, 142 / 255, 138 / 255, 1)
                }
                QuibText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Mirsk"
                    face: "DMSerifDisplay-Italic"
                    size: 22
                    tracking: -0.4
                    color: Quib.brandMint
                }
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 4

            QuibEyebrow {
                objectName: "navSectionHeader"
                leftPadding: 16
                rightPadding: 16
                bottomPadding: 6
                text: Loc.L("dashboard.nav.section.main")
                color: Quib.textQuaternary
            }

            Repeater {
                model: [
                    { section: "home", on: "house.fill", off: "house" },
                    { section: "milestones", on: "trophy.fill", off: "trophy" },
                    { section: "history", on: "clock.fill", off: "clock" },
                    { section: "snippets", on: "text.badge.plus", off: "text.badge.plus" },
                    { section: "dictionary", on: "character.book.closed.fill", off: "character.book.closed" },
                    { section: "scratchpad", on: "note.text", off: "note.text" }
                ]

                QuibNavItem {
                    id: navItem
                    required property var modelData
                    readonly property string section: modelData.section
                    readonly property color tint: selected ? Quib.textPrimary : Quib.textSecondary

                    objectName: "navItem"
                    width: parent.width
                    height: 30
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 0
                    bottomPadding: 0
                    text: Loc.L("dashboard.nav." + section)
                    symbol: selected ? modelData.on : modelData.off
                    selected: sidebar.selection === section

                    contentItem: Item {
                        Item {
                            id: symbolFrame
                            width: 18
                            height: parent.height
                            QuibSymbol {
                                anchors.centerIn: parent
                                name: navItem.symbol
                                size: 13
                                color: navItem.tint
                            }
                        }
                        QuibText {
                            anchors.left: symbolFrame.right
                            anchors.leftMargin: 12
                            anchors.right: count.visible ? count.left : parent.right
                            anchors.rightMargin: count.visible ? 12 : 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: navItem.text
                            face: "SpaceGrotesk-Light"
                            size: 13
                            weight: navItem.selected ? Font.Medium : Font.Normal
                            color: navItem.tint
                            elide: Text.ElideRight
                        }
                        QuibText {
                            id: count
                            objectName: navItem.section === "history" ? "historyCount" : ""
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: navItem.section === "history" && sidebar.historyCount !== 0
                            // A plain integer: no grouping, in every language.
                            text: navItem.section === "history" ? String(sidebar.historyCount) : ""
                            face: "GeistMono-Regular"
                            size: 10
                            weight: Font.Normal
                            color: Quib.textQuaternary
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    background: Rectangle {
                        radius: 6
                        color: navItem.selected ? Quib.surfaceElevated : "transparent"
                    }

                    onClicked: sidebar.choose(section)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        QuibHairline { Layout.fillWidth: true }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            MetaRow {
                labelKey: "dashboard.footer.hotkey"
                // Always these two caps, whatever shortcut is bound.
                Row {
                    spacing: 4
                    KeyCap { text: "Alt" }
                    KeyCap { text: "Space" }
                }
            }
            MetaRow {
                labelKey: "dashboard.footer.model"
                MetaValue {
                    objectName: "footerModel"
                    text: SidebarTexts.modelName(sttProvider.value)
                }
            }
            MetaRow {
                labelKey: "dashboard.footer.language"
                MetaValue {
                    objectName: "footerLanguage"
                    text: String(language.value).toUpperCase()
                }
            }
            MetaRow {
                labelKey: "dashboard.footer.version"
                MetaValue {
                    objectName: "footerVersion"
                    text: SidebarTexts.version
                }
            }
        }

        QuibHairline { Layout.fillWidth: true }

        QuibButton {
            id: profileRow
            objectName: "profileRow"
            readonly property bool hovering: hover.hovered

            Layout.fillWidth: true
            Layout.margins: 8
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            text: profileName.text
            Accessible.description: Loc.L("dashboard.avatar.openAccount")
            ToolTip.visible: hovering
            ToolTip.delay: 600
            ToolTip.text: Loc.L("dashboard.avatar.openAccount")

            HoverHandler { id: hover }

            contentItem: RowLayout {
                spacing: 8

                Item {
                    implicitWidth: 24
                    implicitHeight: 24

                    Shape {
                        anchors.fill: parent
                        antialiasing: true
                        ShapePath {
                            strokeWidth: -1
                            fillGradient: LinearGradient {
                                x1: 0; y1: 0
                                x2: 24; y2: 24
                                GradientStop { position: 0; color: Quib.brandPrimary }
                                GradientStop { position: 1; color: Quib.darkGreen }
                            }
                            startX: 0; startY: 12
                            PathArc { x: 24; y: 12; radiusX: 12; radiusY: 12 }
                            PathArc { x: 0; y: 12; radiusX: 12; radiusY: 12 }
                        }
                    }
                    QuibText {
                        objectName: "profileInitials"
                        anchors.centerIn: parent
                        text: SidebarTexts.profileInitials(profileDisplayName.value)
                        face: "SpaceGrotesk-Light"
                        size: 10
                        weight: Font.DemiBold
                        color: "white"
                    }
                }

                QuibText {
                    id: profileName
                    objectName: "profileName"
                    Layout.fillWidth: true
                    text: SidebarTexts.profileName(profileDisplayName.value)
                    face: "SpaceGrotesk-Light"
                    size: 13
                    weight: Font.Normal
                    color: Quib.textPrimary
                    elide: Text.ElideRight
                }

                // Laid out always, so hovering moves nothing; it only fades in.
                QuibSymbol {
                    objectName: "profileChevron"
                    Layout.leftMargin: 0
                    name: "chevron.right"
                    size: 10
                    weight: "semibold"
                    color: Quib.textTertiary
                    opacity: profileRow.hovering ? 1 : 0
                }
            }
            background: Rectangle {
                radius: 8
                color: profileRow.hovering ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
            }

            onClicked: sidebar.openAccount()
        }
    }

    component MetaRow: RowLayout {
        property string labelKey
        Layout.fillWidth: true
        spacing: 8

        QuibEyebrow {
            Layout.fillWidth: true
            text: Loc.L(parent.labelKey)
            color: Quib.textTertiary
            elide: Text.ElideRight
        }
    }

    component MetaValue: QuibText {
        face: "GeistMono-Regular"
        size: 11
        weight: Font.Normal
        color: Quib.textSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component KeyCap: QuibText {
        objectName: "footerKey"
        leftPadding: 5
        rightPadding: 5
        topPadding: 2
        bottomPadding: 2
        face: "GeistMono-Regular"
        size: 10
        weight: Font.Medium
        color: Quib.textSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        Rectangle {
            anchors.fill: parent
            z: -1
            radius: 4
            color: Quib.surfaceElevated
            QuibHairlineBorder { radius: 4 }
        }
    }
}
