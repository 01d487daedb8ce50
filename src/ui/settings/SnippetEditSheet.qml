// The modal sheet in which a snippet is added or changed. `openFor(snippet)` shows it with that
// snippet's fields ({id, trigger, expansion}), or empty ones for null (adding); Save hands back
// the trigger trimmed and lower-cased and the expansion trimmed, with the id ("" when adding).
// Escape cancels, Ctrl+Return saves while Save is enabled. Everything shown is plain text.
import QtQuick
import QtQuick.Controls
import Vexlo

Popup {
    id: sheet

    property var snippet: null
    readonly property bool adding: snippet === null
    readonly property bool canSave: triggerField.text.trim() !== ""
                                    && expansionArea.text.trim() !== ""

    signal saved(string id, string trigger, string expansion)

    function openFor(shown) {
        snippet = shown ? {id: shown.id, trigger: shown.trigger, expansion: shown.expansion}
                        : null
        triggerField.text = shown ? shown.trigger : ""
        expansionArea.text = shown ? shown.expansion : ""
        open()
        triggerField.forceActiveFocus()
    }

    function save() {
        if (!canSave)
            return
        saved(adding ? "" : snippet.id, triggerField.text.trim().toLowerCase(),
              expansionArea.text.trim())
        close()
    }

    objectName: "snippetSheet"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 400
    padding: 0
    modal: true
    focus: true
    // Escape reaches the sheet before any shortcut of the window around it.
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.32)
    }

    background: Rectangle {
        radius: 10
        color: Quib.surfaceBackground
        QuibHairlineBorder {
            radius: 10
            color: Quib.strokeStrong
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: sheet.opened
        onActivated: sheet.save()
    }

    contentItem: Column {
        spacing: 0

        QuibText {
            objectName: "snippetSheetTitle"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            bottomPadding: 12
            text: Loc.L(sheet.adding ? "snippets.add" : "snippets.edit.title")
            size: 13
            weight: Font.DemiBold
            elide: Text.ElideRight
        }

        QuibHairline {
            width: parent.width
        }

        Column {
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16
            spacing: 12

            Column {
                width: parent.width
                spacing: 4

                QuibText {
                    text: Loc.L("snippets.field.trigger")
                    size: 11
                    weight: Font.Medium
                    color: Quib.textSecondary
                }

                SettingsTextField {
                    id: triggerField
                    objectName: "snippetTriggerField"
                    readonly property font monoFont: Quib.face("GeistMono-Regular", 12, Font.Normal)
                    width: parent.width
                    implicitHeight: 28
                    accessibleName: Loc.L("snippets.field.trigger")
                    placeholderText: Loc.L("snippets.field.trigger.placeholder")
                    font.family: monoFont.family
                    font.pixelSize: monoFont.pixelSize
                    font.weight: monoFont.weight
                }
            }

            Column {
                width: parent.width
                spacing: 4

                QuibText {
                    text: Loc.L("snippets.field.expansion")
                    size: 11
                    weight: Font.Medium
                    color: Quib.textSecondary
                }

                ScrollView {
                    id: expansionScroll
                    width: parent.width
                    height: Math.min(Math.max(80, expansionArea.implicitHeight), 200)

                    TextArea {
                        id: expansionArea
                        objectName: "snippetExpansionField"
                        readonly property font bodyFont: Quib.face("", 12, Font.Normal)
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        color: Quib.textPrimary
                        selectionColor: Quib.brandMuted
                        selectedTextColor: Quib.textPrimary
                        font.family: bodyFont.family
                        font.pixelSize: bodyFont.pixelSize
                        font.weight: bodyFont.weight
                        padding: 8
                        Accessible.name: Loc.L("snippets.field.expansion")
                        background: Rectangle {
                            radius: 6
                            color: Quib.surfaceInput
                            border.width: 1
                            border.color: Quib.strokeStrong
                        }
                    }
                }
            }
        }

        QuibHairline {
            width: parent.width
        }

        Item {
            width: parent.width
            height: footerRow.implicitHeight + 24

            QuibButton {
                id: cancelButton
                objectName: "snippetSheetCancel"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("common.cancel")
                onClicked: sheet.close()
            }

            Row {
                id: footerRow
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter

                QuibButton {
                    id: saveButton
                    objectName: "snippetSheetSave"
                    enabled: sheet.canSave
                    text: Loc.L("common.save")
                    textColor: "white"
                    onClicked: sheet.save()
                    background: Rectangle {
                        implicitHeight: 28
                        radius: 7
                        color: Quib.brandPrimary
                        opacity: saveButton.enabled ? (saveButton.down ? 0.8 : 1) : 0.45
                    }
                }
            }
        }
    }
}
