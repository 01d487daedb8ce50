// The onboarding's masked one-line entry for an API key. It always masks (there is no way to
// reveal the text) and asks input methods not to learn or predict it. `change` reports every
// change of `text`, typed or set by the owner, never the first value. The saved marker shows
// while the trimmed text has at least four characters and `error` is empty; an error shows
// under the field instead. The owner keeps the text:
//
//     OBKeyField {
//         text: field.value
//         error: field.error
//         placeholder: "gsk_…"
//         accessibleName: Loc.L("onboarding.ai.groq.key")
//         onChange: text => setup.groqKeyEdited(text)
//     }
import QtQuick
import QtQuick.Controls.Basic as Basic
import Vexlo

Column {
    id: keyField

    property string text: ""
    property string placeholder: ""
    property string error: ""
    property string accessibleName: ""
    readonly property bool showsMarker: TextTools.trimmedCharacterCount(input.text) >= 4
                                        && error === ""

    signal change(string text)

    // The text last reported; typing reports at once, and the owner's echo is no new change.
    property string _reported: ""
    property bool _ready: false

    function _report(newText) {
        if (!_ready || newText === _reported)
            return
        _reported = newText
        change(newText)
    }

    spacing: 4
    width: 360

    onTextChanged: _report(text)
    Component.onCompleted: {
        _reported = text
        _ready = true
    }

    Rectangle {
        objectName: "keyFieldBox"
        width: keyField.width
        height: 36
        radius: 6
        color: Quib.surfaceInput

        QuibHairlineBorder {
            radius: 6
        }

        Row {
            id: row
            x: 10
            width: parent.width - 20
            height: parent.height
            spacing: 8

            QuibSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "key"
                size: 12
                color: Quib.textQuaternary
            }

            Basic.TextField {
                id: input
                objectName: "keyInput"
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - x - (marker.visible ? marker.width + row.spacing : 0)
                text: keyField.text
                placeholderText: keyField.placeholder
                placeholderTextColor: Quib.textQuaternary
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText
                color: Quib.textPrimary
                selectionColor: Quib.brandMuted
                selectedTextColor: Quib.textPrimary
                font: Quib.face("GeistMono-Regular", 12.5, Font.Normal)
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                bottomPadding: 0
                background: null
                Accessible.name: keyField.accessibleName
                onTextEdited: keyField._report(text)
            }

            Row {
                id: marker
                objectName: "savedMarker"
                anchors.verticalCenter: parent.verticalCenter
                visible: keyField.showsMarker
                spacing: 4

                QuibSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 10
                    weight: "bold"
                    color: Quib.brandBright
                }
                QuibText {
                    objectName: "savedMarkerText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.L("onboarding.ai.keychain")
                    face: "SpaceGrotesk-Light"
                    size: 11
                    color: Quib.brandBright
                }
            }
        }
    }

    QuibText {
        objectName: "keyFieldError"
        width: keyField.width
        visible: keyField.error !== ""
        text: keyField.error
        face: "SpaceGrotesk-Light"
        size: 11
        wrapMode: Text.Wrap
        color: Quib.statusWarning
    }
}
