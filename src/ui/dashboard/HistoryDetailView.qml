// One dictation in full: date and time, the application, the whole text (selectable, scrolling
// between a fixed header and footer), the switch to the text as it was recognised when there is
// one, the word count, copy and delete. Shows the snapshot it was given; later changes of the
// history do not reach it.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: detail

    // {entryId, text, rawText, hasRawText, dateText, timeText, appName, wordCount}
    required property var entry

    property bool copied: false
    property bool showRaw: false
    readonly property string shownText: showRaw && entry.hasRawText ? entry.rawText : entry.text

    signal closeRequested()
    signal deleteRequested()
    // The shown text goes to the clipboard as plain text.
    signal copyRequested(string text)

    function copyText() {
        copyRequested(shownText)
        copied = true
        // Every copy has its own timer; the first to run ends the copied look.
        copiedTimer.createObject(detail)
    }

    implicitWidth: 480
    implicitHeight: 320
    color: "transparent"

    Component {
        id: copiedTimer
        Timer {
            interval: 2000
            running: true
            onTriggered: {
                detail.copied = false
                destroy()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 8

            ColumnLayout {
                spacing: 2
                QuibText {
                    objectName: "detailDate"
                    text: detail.entry.dateText
                    face: "DMSerifDisplay-Regular"
                    size: 20
                    color: Quib.textPrimary
                }
                QuibText {
                    objectName: "detailTime"
                    text: detail.entry.timeText
                    face: "GeistMono-Regular"
                    size: 11
                    color: Quib.textTertiary
                }
            }
            Item {
                Layout.fillWidth: true
            }
            QuibEyebrow {
                objectName: "detailApp"
                Layout.rightMargin: 8
                visible: detail.entry.appName !== ""
                text: detail.entry.appName.toUpperCase()
                color: Quib.textTertiary
            }
            QuibButton {
                objectName: "detailClose"
                implicitWidth: 20
                implicitHeight: 20
                padding: 0
                accessibleName: Loc.L("common.close")
                contentItem: Item {
                    QuibSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 9
                        weight: "bold"
                        color: Quib.textSecondary
                    }
                }
                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(1, 1, 1, 0.1)
                }
                onClicked: detail.closeRequested()
            }
        }

        RowLayout {
            objectName: "detailRawToggle"
            visible: detail.entry.hasRawText
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8

            Row {
                Layout.maximumWidth: 240
                spacing: 0
                Repeater {
                    model: [{ key: "history.detail.improved", raw: false, name: "detailImproved" },
                            { key: "history.detail.original", raw: true, name: "detailOriginal" }]
                    delegate: QuibButton {
                        required property var modelData
                        required property int index
                        objectName: modelData.name
                        checkable: true
                        checked: detail.showRaw === modelData.raw
                        width: 120
                        implicitHeight: 24
                        padding: 0
                        contentItem: QuibText {
                            text: Loc.L(parent.modelData.key)
                            face: "SpaceGrotesk-Light"
                            size: 12
                            color: parent.checked ? Quib.textPrimary : Quib.textSecondary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 6
                            color: parent.checked ? Quib.surfaceElevated : "transparent"
                            border.width: 1
                            border.color: Quib.strokeHairline
                        }
                        onClicked: detail.showRaw = modelData.raw
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }

        QuibHairline {
            Layout.fillWidth: true
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: textBlock.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            TextEdit {
                id: textBlock
                objectName: "detailText"
                x: 20
                y: 20
                width: scroller.width - 40
                text: detail.shownText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: Quib.textPrimary
                selectionColor: Quib.brandMuted
                font: Quib.face("SpaceGrotesk-Light", 15, Font.Normal)
                Accessible.role: Accessible.EditableText
                Accessible.name: text
                Accessible.readOnly: true
            }
        }

        QuibHairline {
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            QuibEyebrow {
                objectName: "detailWordCount"
                text: Loc.L("history.detail.wordcount", detail.entry.wordCount)
                color: Quib.textTertiary
            }
            Item {
                Layout.fillWidth: true
            }
            QuibButton {
                id: copyButton
                objectName: "copyButton"
                readonly property string label: Loc.L(detail.copied ? "history.detail.copied"
                                                                     : "history.detail.copy")
                accessibleName: label
                padding: 4
                contentItem: Row {
                    spacing: 6
                    QuibSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: detail.copied ? "checkmark" : "doc.on.doc"
                        size: 11
                        color: Quib.textSecondary
                    }
                    QuibText {
                        objectName: "copyButtonLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: copyButton.label
                        face: "SpaceGrotesk-Light"
                        size: 12
                        color: Quib.textSecondary
                    }
                }
                background: Item {}
                onClicked: detail.copyText()
            }
            QuibButton {
                objectName: "detailDelete"
                accessibleName: Loc.L("common.delete")
                padding: 4
                contentItem: Row {
                    spacing: 6
                    QuibSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "trash"
                        size: 11
                        color: Quib.statusError
                    }
                    QuibText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Loc.L("common.delete")
                        face: "SpaceGrotesk-Light"
                        size: 12
                        color: Quib.statusError
                    }
                }
                background: Item {}
                onClicked: detail.deleteRequested()
            }
        }
    }
}
