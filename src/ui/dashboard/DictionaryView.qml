// The dictionary page: the correction pairs in the store's order, deleting from a row's context
// menu, the add sheet, and importing pairs from a CSV or text file with a banner for the outcome.
// Every change goes through the store; the page keeps only the sheet's flag and the banner.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: page

    required property DashboardActions actions
    // Chooses the file to import: an object with open(title, message) that answers with
    // picked(path) or cancelled(). None: the desktop's file dialog.
    property QtObject filePicker: null

    property bool showAddSheet: false
    // {kind: "idle"} | {kind: "success", count} | {kind: "failure", message}
    property var importStatus: ({ kind: "idle" })

    readonly property QtObject activePicker: filePicker ? filePicker : livePicker
    readonly property bool empty: pairs.count === 0

    function runImport() {
        activePicker.open(Loc.L("dictionary.import.panel.title"),
                          Loc.L("dictionary.import.panel.message"))
    }

    function importFile(path) {
        const outcome = pairs.importFile(path)
        importStatus = outcome.succeeded ? { kind: "success", count: outcome.count }
                                         : { kind: "failure", message: outcome.message }
    }

    objectName: "dictionaryPage"
    color: Quib.surfaceBackground

    DictionaryListModel {
        id: pairs
        store: typeof dictionaryStore !== "undefined" ? dictionaryStore : null
        onSaveFailed: text => page.importStatus = { kind: "failure", message: text }
    }

    DictionaryFilePicker {
        id: livePicker
    }

    Connections {
        target: page.activePicker
        function onPicked(path) { page.importFile(path) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        QuibToolbar {
            Layout.fillWidth: true
            title: Loc.L("dictionary.title")
            crumb: Loc.L("dictionary.crumb")

            Row {
                spacing: 6

                QuibButton {
                    id: importButton
                    objectName: "importButton"
                    readonly property string helpText: Loc.L("dictionary.import.help")

                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 26
                    padding: 0
                    accessibleName: helpText
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: helpText
                    contentItem: Item {
                        QuibSymbol {
                            anchors.centerIn: parent
                            name: "square.and.arrow.down"
                            size: 13
                            color: Quib.textSecondary
                        }
                    }
                    background: Item {}
                    onClicked: page.runImport()
                }

                ToolbarActionButtons {
                    anchors.verticalCenter: parent.verticalCenter
                    actions: page.actions
                    showPlus: !page.empty
                    onPlus: page.showAddSheet = true
                }
            }
        }

        Rectangle {
            id: banner
            objectName: "importBanner"
            readonly property bool succeeded: page.importStatus.kind === "success"

            Layout.fillWidth: true
            visible: page.importStatus.kind !== "idle"
            implicitHeight: bannerRow.implicitHeight + 16
            color: Quib.surfaceSunken

            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 8

                Rectangle {
                    objectName: "importBannerDot"
                    implicitWidth: 6
                    implicitHeight: 6
                    radius: 3
                    color: banner.succeeded ? Quib.brandPrimary : Quib.statusWarning
                }
                QuibText {
                    objectName: "importBannerText"
                    Layout.fillWidth: true
                    // A success is looked up at every redraw; a failure stays as it was said.
                    text: banner.succeeded ? Loc.L("dictionary.import.success",
                                                   page.importStatus.count)
                                           : (page.importStatus.message || "")
                    face: "SpaceGrotesk-Light"
                    size: 11
                    color: Quib.textSecondary
                    wrapMode: Text.Wrap
                }
                QuibButton {
                    id: bannerClose
                    objectName: "importBannerClose"
                    accessibleName: Loc.L("common.close")
                    padding: 0
                    contentItem: QuibText {
                        text: Loc.L("common.close")
                        face: "SpaceGrotesk-Light"
                        size: 11
                        color: Quib.textTertiary
                    }
                    background: Item {}
                    onClicked: page.importStatus = { kind: "idle" }
                }
            }
        }

        DictionaryEmptyState {
            objectName: "dictionaryEmptyState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.empty
            onAdd: page.showAddSheet = true
        }

        Rectangle {
            objectName: "infoHeader"
            Layout.fillWidth: true
            visible: !page.empty
            implicitHeight: infoRow.implicitHeight + 16
            color: Quib.surfaceSunken

            RowLayout {
                id: infoRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 8

                QuibSymbol {
                    name: "info.circle"
                    size: 11
                    color: Quib.textTertiary
                }
                QuibText {
                    Layout.fillWidth: true
                    text: Loc.L("dictionary.info.header")
                    face: "SpaceGrotesk-Light"
                    size: 11
                    color: Quib.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        QuibHairline {
            objectName: "infoHeaderHairline"
            Layout.fillWidth: true
            visible: !page.empty
        }

        ListView {
            id: entryList
            objectName: "entryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.empty
            clip: true
            model: pairs
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: DictionaryRow {
                required property int index
                width: entryList.width
                last: index === entryList.count - 1
                onDeleteRequested: pairs.remove(entryId)
            }
        }
    }

    Loader {
        active: page.showAddSheet
        sourceComponent: AddDictionaryEntrySheet {
            canAdd: (wrong, correct) => pairs.acceptsPair(wrong, correct)
            onAdded: (wrong, correct) => pairs.add(wrong, correct)
            onClosed: page.showAddSheet = false
        }
    }
}
