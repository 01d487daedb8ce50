// The scratchpad page: the pads on the left, the selected pad's editor on the right with its
// counts, copy button and versions. While the page is on screen its selected pad is the store's
// active pad, so finished dictations are appended there instead of being typed. Every pad, title
// and text lives in the store; the page keeps only the selection, the rename field and whether
// the versions show.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: page

    required property DashboardActions actions

    property bool showVersions: false
    property string renaming: ""
    property string renameDraft: ""
    // Set while the editor takes a text the store changed, so it is not written back.
    property bool takingStoreText: false
    // A window that is hidden takes the page off screen; one that was never shown (a snapshot)
    // does not, and neither does a minimised one.
    property bool windowHidden: false

    function startRename(padId, title) {
        renaming = padId
        renameDraft = title
    }

    function commitRename() {
        scratchpad.rename(renaming, renameDraft)
        renaming = ""
    }

    function takeStoreText() {
        if (editor.text === scratchpad.content)
            return
        takingStoreText = true
        const cursor = editor.cursorPosition
        editor.text = scratchpad.content
        editor.cursorPosition = Math.min(cursor, editor.length)
        takingStoreText = false
    }

    objectName: "scratchpadPage"
    color: Quib.surfaceBackground

    ScratchpadPageModel {
        id: scratchpad
        store: typeof scratchpadStore !== "undefined" ? scratchpadStore : null
        onScreen: !page.windowHidden
        onPadChanged: page.takeStoreText()
        onHasSelectionChanged: {
            if (!hasSelection)
                editor.focus = false
        }
    }

    ScratchpadPadListModel {
        id: padList
        store: scratchpad.store
    }

    Connections {
        target: page.Window.window
        function onVisibleChanged() {
            page.windowHidden = !page.Window.window.visible
        }
    }

    Component.onCompleted: takeStoreText()

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "padList"
            Layout.preferredWidth: 220
            Layout.fillHeight: true
            color: Quib.surfaceSunken

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    implicitHeight: header.implicitHeight + 24

                    RowLayout {
                        id: header
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        anchors.topMargin: 12
                        anchors.bottomMargin: 12
                        spacing: 8

                        QuibEyebrow {
                            objectName: "padListHeader"
                            Layout.fillWidth: true
                            text: Loc.L("scratchpad.sidebar.header")
                            color: Quib.textTertiary
                            elide: Text.ElideRight
                        }
                        QuibButton {
                            objectName: "newNoteButton"
                            readonly property string helpText: Loc.L("scratchpad.newNote.help")
                            implicitWidth: 22
                            implicitHeight: 22
                            horizontalPadding: 0
                            verticalPadding: 0
                            focusPolicy: Qt.TabFocus
                            accessibleName: helpText
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: helpText
                            contentItem: Item {
                                QuibSymbol {
                                    anchors.centerIn: parent
                                    name: "plus"
                                    size: 11
                                    weight: "medium"
                                    color: Quib.textSecondary
                                }
                            }
                            background: Item {}
                            onClicked: scratchpad.createPad()
                        }
                    }
                    QuibHairline {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                    }
                }

                ListView {
                    id: pads
                    objectName: "padListView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: padList
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    delegate: ScratchpadPadRow {
                        width: pads.width
                        pageModel: scratchpad
                        renaming: page.renaming
                        renameDraft: page.renameDraft
                        onRenameRequested: (padId, title) => page.startRename(padId, title)
                        onDraftEdited: text => page.renameDraft = text
                        onRenameCommitted: page.commitRename()
                    }
                }
            }
        }

        QuibHairline {
            vertical: true
            Layout.fillHeight: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            QuibToolbar {
                Layout.fillWidth: true
                title: scratchpad.hasSelection ? scratchpad.title
                                              : Loc.L("scratchpad.title.fallback")
                crumb: Loc.L("scratchpad.toolbar.crumb")

                Row {
                    spacing: 6

                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        active: scratchpad.hasSelection && scratchpad.versionCount > 0
                        visible: active
                        sourceComponent: QuibButton {
                            id: versionsButton
                            objectName: "versionsButton"
                            readonly property string helpText: Loc.L("scratchpad.versions.help")
                            width: 26
                            height: 26
                            horizontalPadding: 0
                            verticalPadding: 0
                            focusPolicy: Qt.TabFocus
                            accessibleName: helpText
                            ToolTip.visible: hovered && !popover.visible
                            ToolTip.delay: 600
                            ToolTip.text: helpText
                            contentItem: Item {
                                QuibSymbol {
                                    anchors.centerIn: parent
                                    name: "clock.arrow.circlepath"
                                    size: 13
                                    color: Quib.textSecondary
                                }
                            }
                            background: Item {}
                            onClicked: page.showVersions = !page.showVersions

                            ScratchpadVersionsPopover {
                                id: popover
                                pageModel: scratchpad
                                x: (versionsButton.width - width) / 2
                                y: versionsButton.height + 6
                                onClosed: page.showVersions = false
                            }
                            Connections {
                                target: page
                                function onShowVersionsChanged() {
                                    if (page.showVersions)
                                        popover.open()
                                    else
                                        popover.close()
                                }
                            }
                        }
                        onActiveChanged: {
                            if (!active)
                                page.showVersions = false
                        }
                    }

                    ToolbarActionButtons {
                        anchors.verticalCenter: parent.verticalCenter
                        actions: page.actions
                    }
                }
            }

            Item {
                id: statsBar
                objectName: "statsBar"

                // What the counts and the copy button with its label take; narrower, the button
                // shows only its symbol.
                readonly property real fullWidth: 48 + statsWords.implicitWidth + 16
                                                  + firstDot.implicitWidth + 16
                                                  + statsCharacters.implicitWidth
                                                  + (statsVersions.visible
                                                     ? 32 + secondDot.implicitWidth
                                                       + statsVersions.implicitWidth : 0)
                                                  + 32 + 25 + copySymbol.implicitWidth
                                                  + copyLabelMetrics.advanceWidth

                Layout.fillWidth: true
                implicitHeight: statsColumn.implicitHeight + 24

                TextMetrics {
                    id: copyLabelMetrics
                    font: copyLabel.font
                    text: copyLabel.text
                }

                ColumnLayout {
                    id: statsColumn
                    anchors.fill: parent
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    anchors.topMargin: 12
                    anchors.bottomMargin: 12
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16

                        component StatsDot: QuibText {
                            text: "·"
                            face: "GeistMono-Regular"
                            size: 11
                            color: Quib.textQuaternary
                        }

                        QuibEyebrow {
                            id: statsWords
                            objectName: "statsWords"
                            text: Loc.L("scratchpad.stats.words", scratchpad.wordCount)
                            color: Quib.textTertiary
                        }
                        StatsDot {
                            id: firstDot
                        }
                        QuibEyebrow {
                            id: statsCharacters
                            objectName: "statsCharacters"
                            text: Loc.L("scratchpad.stats.characters", scratchpad.characterCount)
                            color: Quib.textTertiary
                        }
                        StatsDot {
                            id: secondDot
                            visible: statsVersions.visible
                        }
                        QuibEyebrow {
                            id: statsVersions
                            objectName: "statsVersions"
                            visible: scratchpad.versionCount > 0
                            text: Loc.L("scratchpad.stats.versions", scratchpad.versionCount)
                            color: Quib.textTertiary
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        QuibButton {
                            id: copyButton
                            objectName: "copyButton"
                            readonly property bool showsLabel: statsBar.width >= statsBar.fullWidth
                            enabled: scratchpad.canCopy
                            // A click leaves the focus in the editor.
                            focusPolicy: Qt.TabFocus
                            implicitHeight: 26
                            leftPadding: showsLabel ? 10 : 8
                            rightPadding: showsLabel ? 10 : 8
                            topPadding: 0
                            bottomPadding: 0
                            text: Loc.L("scratchpad.copy")
                            ToolTip.visible: hovered && !showsLabel
                            ToolTip.delay: 600
                            ToolTip.text: text
                            contentItem: Row {
                                spacing: 5
                                opacity: copyButton.enabled ? 1 : 0.4
                                QuibSymbol {
                                    id: copySymbol
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "doc.on.doc"
                                    size: 10
                                    color: Quib.textSecondary
                                }
                                QuibText {
                                    id: copyLabel
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: copyButton.showsLabel
                                    text: copyButton.text
                                    face: "SpaceGrotesk-Light"
                                    size: 11
                                    color: Quib.textSecondary
                                }
                            }
                            background: Rectangle {
                                radius: 6
                                color: "transparent"
                                QuibHairlineBorder { radius: 6 }
                            }
                            onClicked: scratchpad.copy()
                        }
                    }

                    QuibText {
                        objectName: "saveFailed"
                        Layout.fillWidth: true
                        visible: scratchpad.saveFailed
                        text: Loc.L("scratchpad.save.failed")
                        face: "SpaceGrotesk-Light"
                        size: 11
                        color: Quib.statusWarning
                        wrapMode: Text.Wrap
                    }
                }
                QuibHairline {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                }
            }

            ScrollView {
                id: editorScroll
                objectName: "editorScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AsNeeded

                Column {
                    width: editorScroll.availableWidth
                    leftPadding: 32
                    rightPadding: 32
                    topPadding: 24
                    bottomPadding: 32
                    spacing: 16

                    QuibEyebrow {
                        objectName: "dateMarker"
                        width: parent.width - 64
                        horizontalAlignment: Text.AlignHCenter
                        // Read again at every change of the pad, the selection or the language.
                        text: scratchpad.dateMarker
                        color: Quib.textTertiary
                    }

                    Item {
                        width: parent.width - 64
                        height: editor.height

                        TextArea {
                            id: editor
                            objectName: "editor"
                            readonly property font resolvedFont: Quib.face("SpaceGrotesk-Light",
                                                                           15, -1)
                            width: parent.width
                            height: Math.max(360, implicitHeight)
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            font: resolvedFont
                            color: Quib.textPrimary
                            selectionColor: Quib.brandMuted
                            leftPadding: 4
                            rightPadding: 4
                            topPadding: 8
                            bottomPadding: 8
                            background: null
                            // Without a pad there is nowhere for typing to go.
                            readOnly: !scratchpad.hasSelection
                            activeFocusOnPress: scratchpad.hasSelection
                            activeFocusOnTab: scratchpad.hasSelection
                            Accessible.name: scratchpad.hasSelection
                                             ? scratchpad.title
                                             : Loc.L("scratchpad.editor.placeholder")
                            onTextChanged: {
                                if (!page.takingStoreText && text !== scratchpad.content)
                                    scratchpad.setContent(text)
                            }
                        }
                        QuibText {
                            objectName: "editorPlaceholder"
                            x: 4
                            y: 8
                            width: parent.width - 8
                            visible: scratchpad.content === ""
                            text: Loc.L("scratchpad.editor.placeholder")
                            face: "SpaceGrotesk-Light"
                            size: 15
                            color: Quib.textTertiary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
