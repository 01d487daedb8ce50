// The small form for one new pair, in the desktop's own controls: the word as it is recognised
// and the word it should become. Add (or Return) is possible once both hold more than spaces
// and tabs; Escape or Cancel closes it without a change. Made anew at every opening, so both
// fields start empty.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Dialog {
    id: sheet

    // (wrong, correct) → whether Add is possible.
    required property var canAdd
    readonly property bool valid: canAdd(wrongField.text, correctField.text)

    // The texts as typed; the store trims them.
    signal added(string wrongWord, string correctWord)

    function addIfValid() {
        if (!valid)
            return
        added(wrongField.text, correctField.text)
        close()
    }

    objectName: "addEntrySheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 360
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    font: Quib.system(13, Font.Normal)
    Component.onCompleted: open()

    header: ColumnLayout {
        spacing: 0
        Label {
            objectName: "addEntryTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            text: Loc.L("dictionary.add.title")
            font: Quib.system(15, Font.DemiBold)
            textFormat: Text.PlainText
        }
        MenuSeparator {
            Layout.fillWidth: true
            padding: 0
        }
    }

    contentItem: ColumnLayout {
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 5
            Label {
                text: Loc.L("dictionary.add.wrong.label")
                font: Quib.system(11, Font.Normal)
                opacity: 0.7
                textFormat: Text.PlainText
            }
            TextField {
                id: wrongField
                objectName: "addEntryWrongField"
                Layout.fillWidth: true
                placeholderText: Loc.L("dictionary.add.wrong.placeholder")
                Accessible.name: Loc.L("dictionary.add.wrong.label")
                onAccepted: sheet.addIfValid()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 5
            Label {
                text: Loc.L("dictionary.add.correct.label")
                font: Quib.system(11, Font.Normal)
                opacity: 0.7
                textFormat: Text.PlainText
            }
            TextField {
                id: correctField
                objectName: "addEntryCorrectField"
                Layout.fillWidth: true
                placeholderText: Loc.L("dictionary.add.correct.placeholder")
                Accessible.name: Loc.L("dictionary.add.correct.label")
                onAccepted: sheet.addIfValid()
            }
        }
    }

    footer: ColumnLayout {
        spacing: 0
        MenuSeparator {
            Layout.fillWidth: true
            padding: 0
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12

            Button {
                objectName: "addEntryCancelButton"
                text: Loc.L("common.cancel")
                Accessible.name: text
                onClicked: sheet.close()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "addEntryAddButton"
                text: Loc.L("common.add")
                Accessible.name: text
                highlighted: true
                enabled: sheet.valid
                onClicked: sheet.addIfValid()
            }
        }
    }
}
