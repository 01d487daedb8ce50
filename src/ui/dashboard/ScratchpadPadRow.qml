// One pad in the scratchpad's list: its title as stored (or the rename field while it is being
// renamed) above the relative date of its last change. A click selects it; the context menu
// offers rename and delete, neither asking first.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

QuibButton {
    id: row

    required property string padId
    required property string title
    required property var updatedAt

    required property ScratchpadPageModel pageModel
    // The pad whose row shows the rename field ("" for none), and that field's text.
    required property string renaming
    required property string renameDraft

    readonly property bool selected: padId === pageModel.selectedPadID
    readonly property bool renamingHere: renaming === padId

    signal renameRequested(string padId, string title)
    signal draftEdited(string text)
    signal renameCommitted()

    objectName: "padRow"
    accessibleName: title
    horizontalPadding: 0
    verticalPadding: 0
    // A click keeps the focus where it is, in an open rename field too.
    focusPolicy: Qt.TabFocus
    implicitHeight: lines.implicitHeight + 24
    onClicked: pageModel.selectedPadID = padId

    DeleteRowMenu {
        namePrefix: "padRow"
        leadingName: "Rename"
        leadingText: Loc.L("scratchpad.context.rename")
        onLeadingTriggered: row.renameRequested(row.padId, row.title)
        onDeleteRequested: row.pageModel.deletePad(row.padId)
    }

    background: Rectangle {
        readonly property color brand: Quib.brandPrimary
        color: row.selected ? Qt.rgba(brand.r, brand.g, brand.b, 0.15) : "transparent"
    }

    contentItem: Item {
        ColumnLayout {
            id: lines
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Loader {
                Layout.fillWidth: true
                active: row.renamingHere
                visible: active
                sourceComponent: TextField {
                    objectName: "padRenameField"
                    readonly property font resolvedFont: Quib.face("SpaceGrotesk-Light", 13,
                                                                   Font.Medium)
                    text: row.renameDraft
                    placeholderText: Loc.L("scratchpad.rename.placeholder")
                    font: resolvedFont
                    color: Quib.textPrimary
                    placeholderTextColor: Quib.textTertiary
                    padding: 0
                    background: null
                    Accessible.name: placeholderText
                    onTextEdited: row.draftEdited(text)
                    onAccepted: row.renameCommitted()
                    Component.onCompleted: forceActiveFocus()
                }
            }
            QuibText {
                objectName: "padTitle"
                Layout.fillWidth: true
                visible: !row.renamingHere
                text: row.title
                face: "SpaceGrotesk-Light"
                size: 13
                weight: row.selected ? Font.DemiBold : -1
                color: row.selected ? Quib.textPrimary : Quib.textSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            QuibText {
                objectName: "padDate"
                Layout.fillWidth: true
                // Read again whenever the pads or the language change.
                text: row.pageModel.revision, row.pageModel.relativeDate(row.updatedAt)
                face: "GeistMono-Regular"
                size: 10
                color: Quib.textTertiary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
