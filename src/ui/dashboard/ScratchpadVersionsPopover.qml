// The earlier contents of the selected pad, newest first, below the versions button: each row
// its date and the start of its text; a click puts that text back and closes the popover, which
// also closes on a click outside it or Escape. Its parent is the button, whose own click
// toggles it.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Popup {
    id: popover

    required property ScratchpadPageModel pageModel

    width: 320
    padding: 0
    margins: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    // The raised tint is translucent; the page colour under it keeps the editor from showing
    // through.
    background: Rectangle {
        color: Quib.surfaceBackground
        radius: 10
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Quib.surfaceElevated
        }
        QuibHairlineBorder { radius: 10; color: Quib.strokeStrong }
    }

    contentItem: ColumnLayout {
        objectName: "versionsPopover"
        spacing: 0

        QuibEyebrow {
            objectName: "versionsHeader"
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            text: Loc.L("scratchpad.versions.header")
            color: Quib.textTertiary
        }
        QuibHairline {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
        }
        QuibText {
            objectName: "versionsEmpty"
            visible: popover.pageModel.versionCount === 0
            Layout.fillWidth: true
            Layout.margins: 12
            text: Loc.L("scratchpad.versions.empty")
            face: "SpaceGrotesk-Light"
            size: 11
            color: Quib.textTertiary
            wrapMode: Text.Wrap
        }
        ListView {
            id: versionList
            objectName: "versionList"
            visible: popover.pageModel.versionCount > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 320)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: popover.pageModel.versions
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: entry
                required property var modelData
                width: versionList.width

                QuibButton {
                    objectName: "versionRow"
                    width: parent.width
                    horizontalPadding: 0
                    verticalPadding: 0
                    accessibleName: entry.modelData.date + " " + entry.modelData.preview
                    implicitHeight: label.implicitHeight + 16
                    background: Item {}
                    contentItem: Item {
                        ColumnLayout {
                            id: label
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2

                            QuibText {
                                objectName: "versionDate"
                                text: entry.modelData.date
                                face: "GeistMono-Regular"
                                size: 11
                                color: Quib.textPrimary
                            }
                            QuibText {
                                objectName: "versionPreview"
                                Layout.fillWidth: true
                                text: entry.modelData.preview
                                face: "SpaceGrotesk-Light"
                                size: 11
                                color: Quib.textSecondary
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                        }
                    }
                    onClicked: {
                        // The restore rebuilds the rows, this one included: read it first.
                        const versionID = entry.modelData.id
                        const pageModel = popover.pageModel
                        popover.close()
                        pageModel.restoreVersion(versionID)
                    }
                }
                QuibHairline {
                    width: parent.width
                }
            }
        }
    }
}
