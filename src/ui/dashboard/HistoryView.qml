// The history page: every dictation, newest first, in day groups with pinned headers; a search
// that narrows the list to texts holding it; a click opens the entry's detail, a secondary
// click deletes it. The page keeps only the search text and the open entry.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: page

    required property DashboardActions actions

    // The entry shown in the detail, as it was when it was opened; null while it is closed.
    property var selectedEntry: null

    objectName: "historyPage"
    color: Quib.surfaceBackground

    HistoryListModel {
        id: history
        store: typeof transcriptionStore !== "undefined" ? transcriptionStore : null
        query: searchField.text
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        QuibToolbar {
            Layout.fillWidth: true
            title: Loc.L("history.title")
            crumb: Loc.L("history.crumb", history.totalCount, history.aiCount)

            ToolbarActionButtons {
                actions: page.actions
            }
        }

        Item {
            objectName: "historySearchBar"
            Layout.fillWidth: true
            implicitHeight: searchRow.implicitHeight + 24

            RowLayout {
                id: searchRow
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                spacing: 12

                QuibSymbol {
                    name: "magnifyingglass"
                    size: 12
                    color: Quib.textTertiary
                }
                TextField {
                    id: searchField
                    objectName: "historySearch"
                    Layout.fillWidth: true
                    placeholderText: Loc.L("history.search.placeholder")
                    placeholderTextColor: Quib.textTertiary
                    color: Quib.textPrimary
                    font: Quib.face("GeistMono-Regular", 12, Font.Normal)
                    padding: 0
                    background: null
                    selectByMouse: true
                    Accessible.name: Loc.L("history.search.placeholder")
                }
                QuibIconButton {
                    objectName: "historySearchClear"
                    visible: searchField.text !== ""
                    symbol: "xmark.circle.fill"
                    symbolSize: 12
                    symbolColor: Quib.textTertiary
                    padding: 0
                    accessibleName: Loc.L("history.search.clear")
                    background: Item {}
                    onClicked: searchField.text = ""
                }
                QuibEyebrow {
                    objectName: "historyCounter"
                    text: Loc.L("history.search.counter", history.filteredCount,
                                history.filteredAiCount)
                    color: Quib.textTertiary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            QuibHairline {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }

        EmptyState {
            objectName: "emptyState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: history.filteredCount === 0
            // A search without hits wins, also over an empty history.
            readonly property bool searching: searchField.text !== ""
            symbol: searching ? "magnifyingglass" : "clock"
            title: searching ? Loc.L("history.search.empty.title", searchField.text)
                             : Loc.L("history.empty.title")
            description: searching ? Loc.L("history.search.empty.hint")
                                   : Loc.L("history.empty.description")
        }

        ListView {
            id: list
            objectName: "historyList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: history.filteredCount > 0
            clip: true
            model: history
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            section.property: "groupLabel"
            section.criteria: ViewSection.FullString
            section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
            section.delegate: HistorySectionHeader {
                required property string section
                width: list.width
                group: history.group(section)
            }

            delegate: HistoryRow {
                width: list.width
                onOpened: row => {
                    page.selectedEntry = history.entryAt(row)
                    detail.open()
                }
                onDeleteRequested: id => history.remove(id)
            }
        }
    }

    Popup {
        id: detail
        objectName: "historyDetail"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 0
        width: Math.max(480, Math.min(600, parent.width - 80))
        height: Math.max(320, Math.min(parent.height - 80, 520))
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: page.selectedEntry = null
        background: Rectangle {
            color: Quib.surfaceBackground
            radius: 10
            QuibHairlineBorder {
                radius: 10
            }
        }

        contentItem: Loader {
            active: page.selectedEntry !== null
            sourceComponent: HistoryDetailView {
                entry: page.selectedEntry
                onCloseRequested: detail.close()
                onCopyRequested: text => history.copyPlainText(text)
                onDeleteRequested: {
                    history.remove(page.selectedEntry.entryId)
                    detail.close()
                }
            }
        }
    }
}
