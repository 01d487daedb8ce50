// The list of snippets, in the settings' replacements section and on the dashboard's snippets
// page (`chrome` "settings" or "dashboard"; only the title bar's buttons differ). Each showing
// reads "snippets.json" anew through its SnippetListModel and hands the list to the view
// environment's `snippetEngine`; every change is written back whole at once. Adding and editing
// happen in the SnippetEditSheet; minus removes the last snippet.
import QtQuick
import QtQuick.Controls
import Vexlo

Rectangle {
    id: manager

    property string chrome: "settings"
    property DashboardActions actions: DefaultDashboardActions
    readonly property SnippetListModel snippets: snippetList
    readonly property bool sheetOpen: sheet.visible

    function requestAddSnippet() {
        sheet.openFor(null)
    }

    function editSnippet(shown) {
        sheet.openFor(shown)
    }

    color: Quib.surfaceBackground

    SnippetListModel {
        id: snippetList
        engine: typeof snippetEngine !== "undefined" ? snippetEngine : null
        Component.onCompleted: load()
    }

    component BarButton: QuibIconButton {
        id: barButton
        width: 24
        height: 24
        padding: 0
        contentItem: Item {
            QuibSymbol {
                anchors.centerIn: parent
                name: barButton.symbol
                size: 11
                weight: "medium"
                color: Quib.textSecondary
                opacity: barButton.enabled ? 1 : 0.4
            }
        }
        background: Item {}
    }

    Component {
        id: settingsActions
        BarButton {
            objectName: "snippetHeaderAdd"
            symbol: "plus"
            accessibleName: Loc.L("snippets.add")
            onClicked: manager.requestAddSnippet()
        }
    }

    Component {
        id: dashboardActions
        ToolbarActionButtons {
            actions: manager.actions
            showSearch: false
            showPlus: true
            onPlus: manager.requestAddSnippet()
        }
    }

    QuibToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Loc.L("snippets.toolbar.title")
        crumb: "TRIGGER \u2192 EXPANSION"

        Loader {
            objectName: "snippetHeaderActions"
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            sourceComponent: manager.chrome === "dashboard" ? dashboardActions : settingsActions
        }
    }

    ListView {
        id: list
        objectName: "snippetList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        anchors.bottom: bottomRule.top
        clip: true
        topMargin: 4
        bottomMargin: 4
        boundsBehavior: Flickable.StopAtBounds
        model: snippetList

        ScrollBar.vertical: ScrollBar {
            objectName: "snippetScrollBar"
            policy: list.contentHeight + list.topMargin + list.bottomMargin > list.height
                    ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            contentItem: Rectangle {
                implicitWidth: 6
                radius: 3
                color: Quib.strokeStrong
            }
        }

        delegate: Item {
            id: row

            required property int index
            required property var model
            readonly property bool isLast: index === ListView.view.count - 1
            readonly property bool hovered: hover.hovered

            objectName: "snippetRow"
            width: ListView.view.width
            height: rowProper.height + (isLast ? 0 : separator.height)

            HoverHandler {
                id: hover
            }

            // A click anywhere on the row edits it; the pencil above takes its own.
            MouseArea {
                anchors.fill: rowProper
                onClicked: manager.editSnippet(row.model)
            }

            Rectangle {
                objectName: "snippetRowFill"
                anchors.fill: rowProper
                color: row.hovered ? Quib.surfaceRowHover : "transparent"
            }

            Item {
                id: rowProper
                width: parent.width
                height: Math.max(chip.height, expansionText.implicitHeight, pencil.height) + 24

                Item {
                    id: chipColumn
                    x: 16
                    width: 140
                    height: parent.height

                    Rectangle {
                        id: chip
                        objectName: "snippetChip"
                        readonly property string shownText: backslash.text + triggerText.text
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(chipRow.implicitWidth + 20, chipColumn.width)
                        height: chipRow.implicitHeight + 10
                        radius: 6
                        color: Quib.brandFaint
                        Accessible.role: Accessible.StaticText
                        Accessible.name: shownText

                        QuibHairlineBorder {
                            radius: 6
                            color: Quib.brandMuted
                        }

                        Row {
                            id: chipRow
                            x: 10
                            y: 5
                            spacing: 6

                            QuibText {
                                id: backslash
                                text: "\\"
                                face: "GeistMono-Regular"
                                size: 12
                                weight: Font.Medium
                                color: Quib.brandBright
                                opacity: 0.55
                            }

                            QuibText {
                                id: triggerText
                                objectName: "snippetTrigger"
                                width: Math.min(implicitWidth,
                                                chipColumn.width - 20 - backslash.width - 6)
                                text: row.model.trigger
                                face: "GeistMono-Regular"
                                size: 12
                                weight: Font.Medium
                                color: Quib.brandBright
                                elide: Text.ElideRight
                            }
                        }
                    }
                }

                QuibText {
                    id: expansionText
                    objectName: "snippetExpansion"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.left: chipColumn.right
                    anchors.leftMargin: 16
                    anchors.right: pencil.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    // One line: inner line breaks show as spaces.
                    text: row.model.expansion.replace(/[\r\n\u2028\u2029]+/g, " ")
                    face: "SpaceGrotesk-Light"
                    size: 13
                    color: Quib.textPrimary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }

                QuibIconButton {
                    id: pencil
                    objectName: "snippetEdit"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    padding: 0
                    symbol: "pencil"
                    symbolSize: 12
                    symbolColor: Quib.textSecondary
                    opacity: row.hovered ? 1 : 0.4
                    accessibleName: Loc.L("snippets.edit.title")
                    background: Item {}
                    onClicked: manager.editSnippet(row.model)
                }
            }

            QuibHairline {
                id: separator
                visible: !row.isLast
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: parent.right
                anchors.top: rowProper.bottom
            }
        }
    }

    Loader {
        objectName: "snippetEmptyState"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        anchors.bottom: bottomRule.top
        anchors.margins: 32
        active: snippetList.loaded && snippetList.count === 0
        sourceComponent: Item {
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 12

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56
                    height: 56
                    radius: 14
                    color: Quib.surfaceCard

                    QuibHairlineBorder {
                        radius: 14
                    }

                    QuibSymbol {
                        anchors.centerIn: parent
                        name: "text.badge.plus"
                        size: 24
                        color: Quib.textTertiary
                    }
                }

                QuibText {
                    objectName: "snippetEmptyTitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Loc.L("snippets.empty.title")
                    face: "DMSerifDisplay-Regular"
                    size: 34
                    lineSpacing: 2
                }

                QuibText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(320, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Loc.L("snippets.empty.subtitle")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    face: "SpaceGrotesk-Light"
                    size: 13
                    color: Quib.textSecondary
                }

                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: emptyAdd.width
                    height: emptyAdd.height + 4

                    QuibButton {
                        id: emptyAdd
                        objectName: "snippetEmptyAdd"
                        y: 4
                        horizontalPadding: 10
                        verticalPadding: 4
                        text: Loc.L("snippets.add")
                        onClicked: manager.requestAddSnippet()
                        contentItem: Row {
                            spacing: 5
                            QuibSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "plus"
                                size: 11
                                weight: "medium"
                                color: "white"
                            }
                            QuibText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: emptyAdd.text
                                face: "SpaceGrotesk-Light"
                                size: 12
                                weight: Font.Medium
                                color: "white"
                            }
                        }
                        background: Rectangle {
                            implicitHeight: 24
                            radius: 6
                            color: Quib.brandPrimary
                            opacity: emptyAdd.down ? 0.8 : 1
                        }
                    }
                }
            }
        }
    }

    QuibHairline {
        id: bottomRule
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
    }

    Item {
        id: bottomBar
        objectName: "snippetBottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 28

        Row {
            id: barButtons
            x: 6
            anchors.verticalCenter: parent.verticalCenter

            BarButton {
                objectName: "snippetAdd"
                symbol: "plus"
                accessibleName: Loc.L("snippets.add")
                onClicked: manager.requestAddSnippet()
            }

            BarButton {
                objectName: "snippetRemove"
                symbol: "minus"
                enabled: snippetList.count > 0
                accessibleName: Loc.L("snippets.remove")
                onClicked: snippetList.removeLast()
            }
        }

        Loader {
            objectName: "snippetSaveError"
            anchors.left: barButtons.right
            anchors.leftMargin: 10
            anchors.right: countText.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            active: snippetList.saveError !== ""
            sourceComponent: QuibText {
                objectName: "snippetSaveErrorText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: snippetList.saveError
                size: 11
                color: Quib.statusWarning
                elide: Text.ElideRight
            }
        }

        QuibText {
            id: countText
            objectName: "snippetCount"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: Loc.L(snippetList.count === 1 ? "snippets.count.one" : "snippets.count.other",
                        snippetList.count)
            face: "GeistMono-Regular"
            size: 11
            color: Quib.textTertiary
        }
    }

    SnippetEditSheet {
        id: sheet
        onSaved: (id, trigger, expansion) => {
            if (id === "")
                snippetList.add(trigger, expansion)
            else
                snippetList.edit(id, trigger, expansion)
        }
    }
}
